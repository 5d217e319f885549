#pragma once
// A character display in a text box: a fixed grid of MaxLines lines of
// MaxCharsPerLines characters, always full, edited in overwrite mode with a
// one-cell block cursor. The object makes every change to the text itself, so
// its length never changes while the operator types.
//
// Text() joins the lines with CR LF. The text box holds plain line breaks; a
// text written into it with CR LF (as the board models do) is taken as such.
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

#include <QPlainTextEdit>
class QKeyEvent;

class CDisplayLCD : public QObject {
    Q_OBJECT
public:
    explicit CDisplayLCD(QObject* parent = nullptr);
    ~CDisplayLCD() override;

    // Hooks the text box (a null one just releases the current box), then Clean.
    void setTextBoxObject(QPlainTextEdit* box);
    void ReleaseTextBoxObject();
    QPlainTextEdit* tb() const { return m_tb; }

    int16_t MaxCharsPerLines() const { return m_maxCharsPerLines; }
    void setMaxCharsPerLines(int16_t value);
    int16_t MaxLines() const { return m_maxLines; }
    void setMaxLines(int16_t value);

    // Fills the display with blanks and puts the cursor on the first cell.
    void Clean();
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleKey(QKeyEvent* event);
    void typeCharacter(QChar c);
    void backspace();
    void moveUpDown(int lineStep);
    void fixAfterMouse();
    void onTextChanged();

    QString boxText() const;
    // The block cursor: one cell selected at pos; at the end of the text just a caret.
    void selectCell(int pos);
    int caret() const;
    // Where the next character goes from caret pos: past a line break.
    int cellAtOrAfter(int pos) const;
    int previousCell(int pos) const;  // -1 when there is none
    int nextCell(int pos) const;      // -1 when there is none

    QPointer<QPlainTextEdit> m_tb;
    int16_t m_maxCharsPerLines = 20;
    int16_t m_maxLines = 4;
    bool m_writing = false;  // the text change is ours
};
