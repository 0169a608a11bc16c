// The numeric edit of the settings dialog (not API): a line edit that takes digits, one ".",
// a leading "(" or "-" and a ")" closing a leading "(", typed, pasted or dropped, and tidies the
// number when it is left.
#pragma once

#include <QLineEdit>

#include <optional>
#include <utility>

namespace uploader {

class tnedit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool IntOnly READ IntOnly WRITE setIntOnly)
    Q_PROPERTY(bool ZeroBlank READ ZeroBlank WRITE setZeroBlank)

public:
    enum class TAlignment { LeftJustify, RightJustify, Center };
    Q_ENUM(TAlignment)

    explicit tnedit(QWidget *owner);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool IntOnly() const { return m_intOnly; }
    void setIntOnly(bool intOnly) { m_intOnly = intOnly; }
    // An empty edit stays empty when it is left, instead of showing 0.
    bool ZeroBlank() const { return m_zeroBlank; }
    void setZeroBlank(bool zeroBlank) { m_zeroBlank = zeroBlank; }

    // The whole numbers the edit takes. A key that would pass the most is refused, and so is a sign
    // when the least is not below 0; a text brought in that would pass the most, or that holds a
    // character the rules refuse, is refused whole (a pasted address's digits are no number); left
    // below the least, the edit shows the least.
    void setRange(int least, int most) { m_range = std::pair{least, most}; }

    // Completes a number typed half-way: "-" gives "-0.0", "5." "5.0", ".5" "0.5", "(5" and "5)"
    // "(5)", "(5.)" "(5.0)"; the empty text "0", or "" with ZeroBlank.
    void FormatNumberText();
    // What leaving the edit does: the number completed, then brought up to the range's least. A
    // dialog's default button runs it too, as Enter reaches that button without leaving the edit.
    void DoExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The rules for a typed character; true when it is refused.
    bool KeyPress(QChar key);
    // The clipboard's text as if typed key by key.
    void pasteAsTyped();
    // Text brought in other than by the keyboard, at the caret: each character meets the key rules.
    void typeText(const QString &text);
    // Undoes a "(", ")" or "-" that did not end up where it may stand.
    void Change();
    // The text's number lies beyond the range's most (or is too long to be read at all).
    bool passesMost(const QString &number) const;

    TAlignment m_alignment = TAlignment::LeftJustify;
    bool m_intOnly = false;
    bool m_zeroBlank = false;
    std::optional<std::pair<int, int>> m_range;
    // The key last typed and the text and caret before it.
    std::optional<QChar> m_key;
    QString m_textBeforeKey;
    int m_caretBeforeKey = 0;
};

} // namespace uploader
