#pragma once

#include "norvale/logic/SeedFiles.h"
#include "runtime/SessionEnd.h"

#include <QWidget>

class LineMemo;
struct ReadingProgress;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The seed-list manager's one window. Memo1 is the list: what the user types and what the
// buttons produce are the same lines, and they are what gets saved. The list is loaded at
// creation, counted ten times a second and saved, made unique first, when the window goes
// (or, first, when the session ends).
// While an import reads its file, the window goes on answering and counts the lines read.
//
// The handlers raise their errors; the connections show them in the error box. A handler
// that clicks another button from code calls that handler directly, so an error there
// ends the caller too.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();   // the window is built: load the list
    void FormDestroy();  // the window goes: unique and save
    void Timer1Timer();  // every 100 ms: the count
    void Button1Click(); // "Salva Lista Indirizzi"
    void Button2Click(); // "Ordina Indirizzi"
    void Button3Click(); // "Importa Lista Da File .txt", with the name in Edit1
    void Button4Click(); // "Indirizzi UNICI"
    void Button5Click(); // "Esci"

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    LineMemo* Memo1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // The close box, Alt+F4 and a request to close save while the window is there, as
    // "Esci" does, so that a refused save leaves the window and its list open.
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void describeControls();
    void connectControls();
    void placeControls();
    void setCountText();
    // A save may have moved a list file that the start could not read.
    void tellWhereUnreadListWent(const std::optional<std::string>& keptAs);

    // The reading of an import under way, whose lines the count shows; null when none is.
    const ReadingProgress* reading_ = nullptr;
    SeedPair seedPair_;
    // Saves once: when the window goes, or first when the session ends.
    runtime::DestructionHandler destruction_{this, [this] { FormDestroy(); }};
};
