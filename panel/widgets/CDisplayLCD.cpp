#include "widgets/CDisplayLCD.h"

#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

namespace {

constexpr int16_t kDefaultChars = 20;
constexpr int16_t kDefaultLines = 4;
constexpr QChar kBreak = u'\n';  // a line break inside the text box

// The character a key types: printable ASCII (32 to 126), from any key the
// display takes; empty when none.
QChar typedCharacter(const QKeyEvent* e) {
    const QString t = e->text();
    if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() <= 126) return t[0];
    return {};
}

// The digit keys of the main keyboard, whatever they type (Shift gives "!",
// "@", ... on one layout and other signs on another): told by their place on
// the keyboard, the X keycodes 10 to 19, where the platform reports it.
bool isDigitRowKey(const QKeyEvent* e) {
    const quint32 place = e->nativeScanCode();
    if (place >= 10 && place <= 19) return true;
    return e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9;
}

// Keys the display takes as characters: the space bar, the letter keys and
// the digit keys of the main keyboard; never the keypad's.
bool isCharacterKey(const QKeyEvent* e) {
    if (e->modifiers() & Qt::KeypadModifier) return false;
    const int key = e->key();
    return key == Qt::Key_Space || (key >= Qt::Key_A && key <= Qt::Key_Z) || isDigitRowKey(e);
}

}  // namespace

CDisplayLCD::CDisplayLCD(QObject* parent) : QObject(parent) {}

CDisplayLCD::~CDisplayLCD() { ReleaseTextBoxObject(); }

void CDisplayLCD::setTextBoxObject(QPlainTextEdit* box) {
    ReleaseTextBoxObject();
    if (!box) return;
    m_tb = box;
    QFont font = box->font();
    font.setFamily(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    box->setFont(font);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setTabChangesFocus(true);
    box->setUndoRedoEnabled(false);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    // Only this object writes: the box itself may move and select, nothing more
    // (no typing, pasting or dropping of its own).
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->installEventFilter(this);
    box->viewport()->installEventFilter(this);
    connect(box, &QPlainTextEdit::textChanged, this, &CDisplayLCD::onTextChanged);
    Clean();
}

void CDisplayLCD::ReleaseTextBoxObject() {
    if (!m_tb) return;
    m_tb->removeEventFilter(this);
    m_tb->viewport()->removeEventFilter(this);
    disconnect(m_tb, nullptr, this, nullptr);
    m_tb = nullptr;
}

void CDisplayLCD::setMaxCharsPerLines(int16_t value) {
    m_maxCharsPerLines = value > 0 ? value : kDefaultChars;
}

void CDisplayLCD::setMaxLines(int16_t value) { m_maxLines = value > 0 ? value : kDefaultLines; }

void CDisplayLCD::Clean() {
    if (m_maxCharsPerLines <= 0) m_maxCharsPerLines = kDefaultChars;
    if (m_maxLines <= 0) m_maxLines = kDefaultLines;
    if (!m_tb) return;
    QStringList lines;
    for (int i = 0; i < m_maxLines; ++i) lines << QString(m_maxCharsPerLines, u' ');
    m_writing = true;
    m_tb->setPlainText(lines.join(kBreak));
    m_writing = false;
    selectCell(0);
}

QString CDisplayLCD::Text() const {
    if (!m_tb) return {};
    QString text = boxText();
    text.replace(kBreak, QStringLiteral("\r\n"));
    return text;
}

QString CDisplayLCD::boxText() const { return m_tb->toPlainText(); }

int CDisplayLCD::caret() const { return m_tb->textCursor().selectionStart(); }

void CDisplayLCD::selectCell(int pos) {
    const QString text = boxText();
    QTextCursor cur = m_tb->textCursor();
    pos = std::clamp(pos, 0, int(text.size()));
    if (pos < text.size() && text[pos] != kBreak) {
        // Anchor after the cell, caret before it: the caret is drawn at the
        // cell's left edge and the selection is the block.
        cur.setPosition(pos + 1);
        cur.setPosition(pos, QTextCursor::KeepAnchor);
    } else {
        cur.setPosition(pos);
    }
    m_tb->setTextCursor(cur);
}

int CDisplayLCD::cellAtOrAfter(int pos) const {
    const QString text = boxText();
    return pos < text.size() && text[pos] == kBreak ? pos + 1 : pos;
}

int CDisplayLCD::previousCell(int pos) const {
    const QString text = boxText();
    for (int i = std::min(pos, int(text.size())) - 1; i >= 0; --i)
        if (text[i] != kBreak) return i;
    return -1;
}

int CDisplayLCD::nextCell(int pos) const {
    const QString text = boxText();
    for (int i = pos + 1; i < text.size(); ++i)
        if (text[i] != kBreak) return i;
    return -1;
}

void CDisplayLCD::typeCharacter(QChar c) {
    const QString text = boxText();
    const int p = cellAtOrAfter(caret());
    // Past the last cell, or on a line with no cells: nothing to overwrite.
    if (p >= text.size() || text[p] == kBreak) {
        selectCell(caret());
        return;
    }
    QTextCursor cur(m_tb->document());
    cur.setPosition(p);
    cur.setPosition(p + 1, QTextCursor::KeepAnchor);
    m_writing = true;
    cur.insertText(QString(c));
    m_writing = false;
    selectCell(cellAtOrAfter(p + 1));
}

void CDisplayLCD::backspace() {
    const int q = previousCell(caret());
    if (q < 0) {
        selectCell(caret());
        return;
    }
    QTextCursor cur(m_tb->document());
    cur.setPosition(q);
    cur.setPosition(q + 1, QTextCursor::KeepAnchor);
    m_writing = true;
    cur.insertText(QStringLiteral(" "));
    m_writing = false;
    selectCell(q);
}

void CDisplayLCD::moveUpDown(int lineStep) {
    const QString text = boxText();
    const int c = caret();
    const int lineStart = c > 0 ? int(text.lastIndexOf(kBreak, c - 1)) + 1 : 0;
    const int column = c - lineStart;
    int targetStart = -1;
    if (lineStep < 0) {
        if (lineStart == 0) return selectCell(c);
        const int prevBreak = lineStart - 1;
        targetStart = prevBreak > 0 ? int(text.lastIndexOf(kBreak, prevBreak - 1)) + 1 : 0;
    } else {
        const int lineEnd = int(text.indexOf(kBreak, c));
        if (lineEnd < 0) return selectCell(c);
        targetStart = lineEnd + 1;
    }
    int targetEnd = int(text.indexOf(kBreak, targetStart));
    if (targetEnd < 0) targetEnd = int(text.size());
    const int length = targetEnd - targetStart;
    selectCell(targetStart + std::max(0, std::min(column, length - 1)));
}

void CDisplayLCD::handleKey(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool commandHeld = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrlAlone = mods == Qt::ControlModifier;
    const QString text = boxText();
    const int c = caret();
    switch (e->key()) {
    case Qt::Key_Backspace:
        if (commandHeld) selectCell(cellAtOrAfter(c));
        else backspace();
        return;
    case Qt::Key_Left: {
        const int q = previousCell(c);
        return selectCell(q >= 0 ? q : c);
    }
    case Qt::Key_Right: {
        if (c >= text.size()) return selectCell(c);
        const int n = nextCell(cellAtOrAfter(c));
        return selectCell(n >= 0 ? n : cellAtOrAfter(c));
    }
    case Qt::Key_Up: return moveUpDown(-1);
    case Qt::Key_Down: return moveUpDown(+1);
    case Qt::Key_Home: {
        const int lineStart = c > 0 ? int(text.lastIndexOf(kBreak, c - 1)) + 1 : 0;
        return selectCell(ctrlAlone ? 0 : lineStart);
    }
    case Qt::Key_End: {
        int end = int(text.indexOf(kBreak, c));
        if (ctrlAlone || end < 0) end = int(text.size());
        // The block sits on the line's last cell, never on its break.
        const int lineStart = end > 0 ? int(text.lastIndexOf(kBreak, end - 1)) + 1 : 0;
        return selectCell(end > lineStart ? end - 1 : end);
    }
    default: break;
    }
    if (!isCharacterKey(e)) return;  // every other key is refused
    const QChar ch = commandHeld ? QChar() : typedCharacter(e);
    if (ch.isNull()) selectCell(cellAtOrAfter(c));
    else typeCharacter(ch);
}

void CDisplayLCD::fixAfterMouse() {
    if (!m_tb) return;
    const QString text = boxText();
    int c = caret();
    if (c > 0 && (c >= text.size() || text[c] == kBreak)) --c;
    selectCell(c);
}

void CDisplayLCD::onTextChanged() {
    // A text written into the box from outside starts with the block on the
    // first cell, as after Clean.
    if (!m_writing && m_tb) selectCell(0);
}

bool CDisplayLCD::eventFilter(QObject* watched, QEvent* event) {
    // A box being destroyed is only a QWidget any more: leave it (and its
    // viewport) alone, and test that before touching m_tb, whose read casts.
    const bool partOfABox = qobject_cast<QPlainTextEdit*>(watched) ||
                            (watched->parent() && qobject_cast<QPlainTextEdit*>(watched->parent()));
    if (!partOfABox || !m_tb) return false;
    if (watched == m_tb && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab keeps moving the focus between controls.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        handleKey(key);
        return true;
    }
    if (watched == m_tb->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The box finishes its own caret handling on release; fix up after it.
        QMetaObject::invokeMethod(this, &CDisplayLCD::fixAfterMouse, Qt::QueuedConnection);
    }
    return false;
}
