#pragma once

#include <QWidget>

#include <string>

class QPushButton;
class QTimer;

// The crawler launch scheduler's window. It keeps itself minimised and starts
// "Crawler.exe" from the program folder on the first five ticks of every twenty-tick
// cycle of a one-minute timer, and at once on "Lancia". It never watches, waits for or
// stops the crawlers it starts.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);

    QPushButton* Button1 = nullptr;
    QTimer* LaunchTimer = nullptr;

    void FormCreate();       // the window is built: start the timer, minimise
    void LaunchTimerTimer(); // every minute: the cycle step
    void Button1Click();     // "Lancia"
    void FormCanResize();    // the window's size changes: minimise

    // QTimer has no tag of its own, so the tick count lives beside the timer.
    int tickCount() const { return TickCount; }
    const std::string& exeDir() const { return ExeDir; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LaunchCrawler();

    std::string ExeDir;
    int TickCount = 0;
};
