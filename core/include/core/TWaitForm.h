// Small non-modal windows that tell the user that work is going on: a "Please wait" box with a
// moving animation, the same box with a moving bar, and a progress box with a percentage bar used
// while a price database is loaded. Callers make them, do their work on the main thread and free
// them. Widgets are painted on the main thread only, so the moving bar advances from the work
// itself: the worker calls Tick() as it goes.
#pragma once

#include "core/TPlovexTouchForm.h"

#include <QElapsedTimer>

#include <memory>
#include <string>

class QLabel;
class QFrame;
class QProgressBar;

namespace core {

class WaitBar;

class TForm_WaitAnim : public TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TForm_WaitAnim(QWidget *parent = nullptr);

    // Paints the next frame of the bar (or animation) at once when 500 ms have passed since the
    // last one. Without a display it returns at once.
    void Tick();

    // Hides and frees the form; no form, nothing to do.
    static void HideAndFree(std::unique_ptr<TForm_WaitAnim> &form);

    void setStayOnTop(bool stayOnTop);
    bool isStayOnTop() const { return m_stayOnTop; }

    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    WaitBar *Animate1 = nullptr;
    WaitBar *Panel1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void WMStartBar();

    bool m_stayOnTop = false;
    QElapsedTimer m_lastFrame;
};

// A "Please wait" box whose animation fills it, at the top of the screen, not above other
// windows. None when it cannot be made.
std::unique_ptr<TForm_WaitAnim> ShowWaitAnimation(const std::string &caption);
// The box with the moving bar and the text "Processing please wait ...", above all windows and
// painted before this returns. The message is not displayed. None when it cannot be made.
std::unique_ptr<TForm_WaitAnim> ShowWaitBar(const std::string &caption, const std::string &message);

// The "Loading Database..." progress box; it shows itself when made.
class TWaitForm : public TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TWaitForm(QWidget *parent = nullptr);

    // cp1252. The caption; a long one widens the form. The form is centred again.
    void SetTitle(const std::string &text);
    // A line under the bar; the empty text hides it.
    void SetMessage(const std::string &text);
    // The bar moves only in these steps of percent (and to 100). REQUIRES: percent > 0; others
    // are ignored.
    void SetStep(int percent);
    int step() const { return Step; }
    void SetProgress(int done, int total);

    QFrame *Panel1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centreOnScreen();

    int Step = 5;
};

} // namespace core
