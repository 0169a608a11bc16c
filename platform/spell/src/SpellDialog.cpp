// The spelling dialog over a whole document and the pop-up menu for one word.
#include "spell/SpellCheck.h"

#include <dialogs/ModalForms.h>

#include <QAction>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace spell {

namespace {

// A word and its place in the document, counted in UTF-16 units as QTextDocument counts positions.
// end() is exclusive: "teh" at 10 ends at 13.
struct WordSpan
{
    int start = 0; // document position
    QString word;
    [[nodiscard]] int end() const { return start + static_cast<int>(word.size()); }
};

// Boundaries of UAX #29 word segments: numbers and punctuation are no words to check.
bool hasLetter(const QString &segment)
{
    return std::any_of(segment.begin(), segment.end(), [](QChar character) { return character.isLetter(); });
}

// Cuts one paragraph into words by walking its boundaries, with start holding the offset of the
// open word or -1 between words. Offsets within the block become document positions by adding
// block.position(): in a block starting at 21, "adjster" at offset 4 becomes 25. An empty block
// gives no words.
std::vector<WordSpan> wordsOf(const QTextBlock &block)
{
    std::vector<WordSpan> words;
    const QString text = block.text();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int start = finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem) ? 0 : -1;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem) && start >= 0) {
            const QString segment = text.mid(start, at - start);
            if (hasLetter(segment))
                words.push_back({block.position() + start, segment});
        }
        // One boundary can end a word and start the next, so start is replaced only after the
        // ended word has been taken.
        start = finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem) ? static_cast<int>(at) : -1;
    }
    return words;
}

// Starts at the block holding the position and drops words that begin before it; a word beginning
// exactly there counts. The text is cut anew on each call, so replacements and words accepted
// since the last call are taken into account.
std::optional<WordSpan> nextMisspelt(const QTextDocument &document, int from, const SpellChecker &checker)
{
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next())
        for (const WordSpan &span : wordsOf(block))
            if (span.start >= from && !checker.isCorrect(span.word))
                return span;
    return std::nullopt;
}

// The range is half open: in "claim recieve" the second word covers positions 6 to 12, so 9 finds
// it while 5 and 13 do not. A correct word gives nullopt, just as a gap between words does.
std::optional<WordSpan> misspeltAt(const QTextDocument &document, int position, const SpellChecker &checker)
{
    for (const WordSpan &span : wordsOf(document.findBlock(position)))
        if (span.start <= position && position < span.end())
            return checker.isCorrect(span.word) ? std::nullopt : std::optional(span);
    return std::nullopt;
}

void select(QTextEdit &editor, const WordSpan &span)
{
    // The anchor stays at the start and the position moves to the end, which leaves the word
    // selected for replaceSelection to overwrite.
    QTextCursor cursor(editor.document());
    cursor.setPosition(span.start);
    cursor.setPosition(span.end(), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

// Replaces the selected word, keeping its character format.
void replaceSelection(QTextEdit &editor, const QString &replacement)
{
    // textCursor() returns a copy. Inserting through it removes the selected text first, and
    // setTextCursor then puts the editor's own cursor behind the replacement.
    QTextCursor cursor = editor.textCursor();
    cursor.insertText(replacement);
    editor.setTextCursor(cursor);
}

enum class DialogChoice
{
    Ignore,
    IgnoreAll,
    Change,
    Add,
    Cancel
};

// Asks about one word and records which button closed it. The caller reads choice() and
// replacement() once the dialog has closed, so the object must outlive the modal call. Escape or
// the window's close button sets no choice and leaves Cancel.
class SpellDialog : public QDialog
{
public:
    SpellDialog(QWidget *parent, const QString &word, const QStringList &suggestions)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("SpellDialog"));
        setWindowTitle(QStringLiteral("Spell Check"));
        auto *grid = new QGridLayout(this);
        auto *notFound = new QLabel(word, this);
        notFound->setObjectName(QStringLiteral("NotFound"));
        grid->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 0, 0);
        grid->addWidget(notFound, 0, 1);
        // With no suggestion the field starts with the word itself, so pressing "Change" unedited
        // leaves the text as it was.
        m_changeTo = new QLineEdit(suggestions.isEmpty() ? word : suggestions.front(), this);
        m_changeTo->setObjectName(QStringLiteral("ChangeTo"));
        grid->addWidget(new QLabel(QStringLiteral("Change to:"), this), 1, 0);
        grid->addWidget(m_changeTo, 1, 1);
        auto *list = new QListWidget(this);
        list->setObjectName(QStringLiteral("Suggestions"));
        list->addItems(suggestions);
        // Moving through the list overwrites the field, including anything typed there.
        connect(list, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
        grid->addWidget(list, 2, 0, 1, 2);
        auto *buttons = new QVBoxLayout;
        const auto addButton = [&](const char *name, const char *caption, DialogChoice choice) {
            auto *button = new QPushButton(QString::fromLatin1(caption), this);
            button->setObjectName(QString::fromLatin1(name));
            // The handler runs long after the constructor has returned, so it captures choice by
            // value rather than through the outer lambda's references.
            connect(button, &QPushButton::clicked, this, [this, choice] {
                m_choice = choice;
                choice == DialogChoice::Cancel ? reject() : accept();
            });
            buttons->addWidget(button);
            return button;
        };
        addButton("IgnoreButton", "Ignore", DialogChoice::Ignore)->setDefault(true);
        addButton("IgnoreAllButton", "Ignore All", DialogChoice::IgnoreAll);
        addButton("ChangeButton", "Change", DialogChoice::Change);
        addButton("AddButton", "Add", DialogChoice::Add);
        addButton("CancelButton", "Cancel", DialogChoice::Cancel);
        grid->addLayout(buttons, 0, 2, 3, 1);
    }

    [[nodiscard]] DialogChoice choice() const { return m_choice; }
    [[nodiscard]] QString replacement() const { return m_changeTo->text(); }

private:
    QLineEdit *m_changeTo = nullptr;
    DialogChoice m_choice = DialogChoice::Cancel; // closing the window cancels
};

} // namespace

// Each round searches again from position, which moves past the word just handled. Changes made
// before a cancel stay in the document, and a FileError from addWord leaves the loop.
CheckResult checkSpelling(QTextEdit &editor, SpellChecker &checker)
{
    int position = 0;
    while (const std::optional<WordSpan> span = nextMisspelt(*editor.document(), position, checker)) {
        select(editor, *span);
        SpellDialog dialog(&editor, span->word, checker.suggestions(span->word));
        dialogs::showModal(dialog);
        // Moving on before the switch keeps "Ignore" from finding the same word forever. "Ignore
        // All" and "Add" continue from here too, and later copies of the word pass because the
        // checker now accepts them.
        position = span->end();
        switch (dialog.choice()) {
        case DialogChoice::Ignore:
            break;
        case DialogChoice::IgnoreAll:
            checker.ignoreAll(span->word);
            break;
        case DialogChoice::Change:
            replaceSelection(editor, dialog.replacement());
            // The old end no longer fits once the length changes. Replacing "recieve" in "recieve
            // teh" by "got" puts "teh" at 4, which a search from 7 would miss. The replacement
            // itself is not checked.
            position = span->start + static_cast<int>(dialog.replacement().size());
            break;
        case DialogChoice::Add:
            checker.addWord(span->word);
            break;
        case DialogChoice::Cancel:
            return CheckResult::Cancelled;
        }
    }
    return CheckResult::Completed;
}

WordChoice showSpellPopup(QTextEdit &editor, const QPoint &viewportPoint, SpellChecker &checker)
{
    const int position = editor.cursorForPosition(viewportPoint).position();
    const std::optional<WordSpan> span = misspeltAt(*editor.document(), position, checker);
    if (!span)
        return WordChoice::NoWord;
    QMenu menu(&editor);
    menu.setObjectName(QStringLiteral("SpellPopupMenu"));
    for (const QString &suggestion : checker.suggestions(span->word))
        menu.addAction(suggestion)->setData(suggestion);
    menu.addSeparator();
    QAction *ignore = menu.addAction(QStringLiteral("Ignore All"));
    ignore->setObjectName(QStringLiteral("IgnoreAll"));
    QAction *add = menu.addAction(QStringLiteral("Add to Dictionary"));
    add->setObjectName(QStringLiteral("AddToDictionary"));
    // The point is relative to the viewport, not to the editor's frame, so the viewport maps it to
    // the screen. The returned action belongs to the local menu and is valid only until this
    // function returns.
    const QAction *chosen = menu.exec(editor.viewport()->mapToGlobal(viewportPoint));
    if (chosen == nullptr)
        return WordChoice::Dismissed;
    if (chosen == ignore) {
        checker.ignoreAll(span->word);
        return WordChoice::Ignored;
    }
    if (chosen == add) {
        checker.addWord(span->word);
        return WordChoice::Added;
    }
    // Selecting only now leaves the user's cursor and selection untouched by the other choices.
    select(editor, *span);
    replaceSelection(editor, chosen->data().toString());
    return WordChoice::Replaced;
}

} // namespace spell
