#pragma once

#include "ombrasco/HashArchive.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The browser window: the archive's header in the upper box, one record in the lower box,
// and buttons that step through the records by position. It only reads the archive.
//
// The handlers raise their errors; the buttons run them through the runtime's guard, which
// shows the error box. An error at start-up leaves the window open with empty boxes.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();   // the window is built: open the archive, show header and record 0
    void FormDestroy();  // the window goes: close the archive
    void Button1Click(); // "<<"
    void Button2Click(); // ">>"
    void Button3Click(); // "Vai!", with the position in EditPos

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Head = nullptr;
    QPlainTextEdit* Records = nullptr;
    QLineEdit* EditPos = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

private:
    void createControls();
    void describeControls();
    void connectControls();
    void placeControls();

    void PrintHeader();
    void PrintRecord();
    void showPosition();

    std::string ExeDir;
    HashArchive archive;
    std::int32_t Position = 0;
};
