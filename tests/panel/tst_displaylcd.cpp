// LCD display box: the fixed grid, overwrite-only typing with the block
// cursor, Backspace, the cursor keys, refused keys and the mouse rule, driven
// through a real QPlainTextEdit with keys and clicks.
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/CDisplayLCD.h"

namespace {

// Builds lines of spaces joined by CR LF, with no break after the last line. A 20x4 grid is 4*20 +
// 3*2 = 86 characters, the length that cursorKeys and mouse check.
QString blankGrid(int chars, int lines) {
    QStringList l;
    for (int i = 0; i < lines; ++i) l << QString(chars, u' ');
    return l.join("\r\n");
}

}  // namespace

// Each test gets a form holding the box and a line edit after it (the target of Tab). CDisplayLCD
// is attached to the box through hook.
class TestDisplayLCD : public QObject {
    Q_OBJECT
    QWidget* form = nullptr;
    QPlainTextEdit* edit = nullptr;
    QLineEdit* next = nullptr;
    CDisplayLCD* lcd = nullptr;
    int cols = 0;

    // The sizes are set before the box is attached, and cols is read back from the display.
    // Non-positive sizes are replaced, so the requested number may not be the one in use.
    void hook(int chars, int lines) {
        lcd->setMaxCharsPerLines(int16_t(chars));
        lcd->setMaxLines(int16_t(lines));
        lcd->setTextBoxObject(edit);
        cols = lcd->MaxCharsPerLines();
        edit->setFocus();
    }
    int boxPos(int line, int col) const { return line * (cols + 1) + col; }
    // Leaves the box's caret on a cell, as a click or earlier key would.
    void place(int line, int col) {
        QTextCursor c = edit->textCursor();
        c.setPosition(boxPos(line, col) + 1);
        c.setPosition(boxPos(line, col), QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
    // The block cursor as "line,col" with its selection length ("end" past the last cell).
    QString block() const {
        const QTextCursor c = edit->textCursor();
        const int s = c.selectionStart();
        const int len = c.selectionEnd() - s;
        if (s == edit->toPlainText().size()) return QStringLiteral("end/%1").arg(len);
        return QStringLiteral("%1,%2/%3").arg(s / (cols + 1)).arg(s % (cols + 1)).arg(len);
    }
    static QString at(int line, int col) { return QStringLiteral("%1,%2/1").arg(line).arg(col); }
    // The text's character at a cell.
    QChar cell(int line, int col) const { return lcd->Text().at(line * (cols + 2) + col); }
    // Even lines get the upper-case alphabet and odd lines the lower case, each cut to cols. Every
    // cell in a line differs, so a blanked cell shows which one was hit.
    void fill() {
        QStringList lines;
        const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (int i = 0; i < lcd->MaxLines(); ++i)
            lines << (i % 2 ? letters.toLower() : letters).left(cols);
        edit->setPlainText(lines.join("\r\n"));
    }
    // cursorRect marks the left edge of the cell. Adding half the width of 'M' in the fixed-pitch
    // font moves the point to the cell's middle.
    QPoint cellCentre(int line, int col) const {
        QTextCursor c(edit->document());
        c.setPosition(boxPos(line, col));
        const QRect r = edit->cursorRect(c);
        return QPoint(r.left() + edit->fontMetrics().horizontalAdvance(u'M') / 2, r.center().y());
    }

private slots:
    // The window must be active before key clicks will reach the focused box. The display object
    // is a child of the form, so cleanup's delete removes it along with both editors.
    void init() {
        form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        edit = new QPlainTextEdit(form);
        edit->setObjectName("txtDisplayLCD");
        edit->setMinimumSize(420, 200);
        next = new QLineEdit(form);
        next->setObjectName("txtNext");
        layout->addWidget(edit);
        layout->addWidget(next);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        lcd = new CDisplayLCD(form);
    }

    void cleanup() {
        delete form;
        form = nullptr;
    }

    void cleanGrid_data() {
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("DOMA 16x2") << 16 << 2 << QString(16, ' ') + "\r\n" + QString(16, ' ');
        QTest::newRow("RUNA 20x4") << 20 << 4 << blankGrid(20, 4);
        // Zero and negative sizes fall back to 4 lines of 20 characters.
        QTest::newRow("zero sizes") << 0 << 0 << blankGrid(20, 4);
        QTest::newRow("negative sizes") << -3 << -1 << blankGrid(20, 4);
        QTest::newRow("one cell") << 1 << 1 << " ";
    }

    void cleanGrid() {
        QFETCH(int, chars);
        QFETCH(int, lines);
        QFETCH(QString, expected);
        hook(chars, lines);
        QCOMPARE(lcd->Text(), expected);
        QCOMPARE(block(), at(0, 0));
        QCOMPARE(edit->font().family(), "Courier New");
        QVERIFY(edit->font().fixedPitch());
    }

    // The setters replace non-positive values with 4 lines and 20 characters. A new size given
    // after the box is attached does not change the text until Clean rebuilds the grid.
    void sizesReplaceNonPositiveAndApplyAtClean() {
        lcd->setMaxLines(0);
        QCOMPARE(lcd->MaxLines(), int16_t(4));
        lcd->setMaxCharsPerLines(-7);
        QCOMPARE(lcd->MaxCharsPerLines(), int16_t(20));
        hook(16, 2);
        lcd->setMaxLines(3);
        QCOMPARE(lcd->Text(), blankGrid(16, 2));
        lcd->Clean();
        QCOMPARE(lcd->Text(), blankGrid(16, 3));
    }

    // Typing in the last cell of a line continues at the start of the next line, past the CR LF.
    // The text stays 2*16 + 2 = 34 characters.
    void typingRunsAcrossTheLineEnd() {
        hook(16, 2);
        place(0, 15);
        QTest::keyClicks(edit, "AB");
        QCOMPARE(cell(0, 15), u'A');
        QCOMPARE(cell(1, 0), u'B');
        QCOMPARE(lcd->Text().size(), 34);
        QCOMPARE(lcd->Text().mid(16, 2), "\r\n");
        QCOMPARE(block(), at(1, 1));
    }

    // Writing the last cell leaves the block at the end with no selection, and further letters are
    // dropped. Backspace from there blanks that cell and puts the block back on it.
    void lastCellTakesOneCharacter() {
        hook(16, 2);
        place(1, 15);
        QTest::keyClicks(edit, "X");
        QCOMPARE(lcd->Text(), QString(16, ' ') + "\r\n" + QString(15, ' ') + "X");
        QCOMPARE(block(), QStringLiteral("end/0"));
        QTest::keyClicks(edit, "yz");
        QCOMPARE(lcd->Text(), QString(16, ' ') + "\r\n" + QString(15, ' ') + "X");
        // Backspace from there takes the last cell back.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(lcd->Text(), blankGrid(16, 2));
        QCOMPARE(block(), at(1, 15));
    }

    // Each character overwrites the cell under the block and moves the block one cell on. After
    // five characters it sits at (0,5).
    void typedCharacters() {
        hook(16, 2);
        QTest::keyClicks(edit, "Hi 5");
        QTest::keyClicks(edit, "Q");
        QCOMPARE(lcd->Text().left(6), "Hi 5Q ");
        QCOMPARE(block(), at(0, 5));
    }

    // A digit key types whatever the layout gives it with Shift; the keypad's
    // keys type nothing here. The key's place is the X keycode (10 to 19: the
    // digit row), as the window system reports it.
    void digitRowAndKeypad_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keycode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // empty: refused
        QTest::newRow("Shift+1 on a US layout") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 10 << "!" << "!";
        QTest::newRow("Shift+3 on a US layout") << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier) << 12 << "#" << "#";
        QTest::newRow("Shift+7 on a German layout") << int(Qt::Key_Slash) << int(Qt::ShiftModifier) << 16 << "/" << "/";
        QTest::newRow("digit 4") << int(Qt::Key_4) << 0 << 13 << "4" << "4";
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 84 << "5" << "";
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 86 << "+" << "";
        QTest::newRow("minus key") << int(Qt::Key_Minus) << 0 << 20 << "-" << "";
    }
    void digitRowAndKeypad() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, keycode);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        hook(16, 2);
        place(0, 3);
        const QString before = lcd->Text();
        // The event is built by hand so its native scan code (the fourth argument) carries the
        // keycode from the table, which QTest::keyClick cannot set. The text argument is what the
        // layout produced.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), quint32(keycode), 0, 0, typed);
        QApplication::sendEvent(edit, &press);
        QString expected = before;
        // Cell (0,3) is index 3 in both layouts, so only that character may change.
        if (!written.isEmpty()) expected[3] = written[0];
        QCOMPARE(lcd->Text(), expected);
    }

    void backspace_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("blankLine");  // -1: nothing blanked
        QTest::addColumn<int>("blankCol");
        QTest::addColumn<QString>("after");
        QTest::newRow("over the line break") << 1 << 0 << 0 << 15 << at(0, 15);
        QTest::newRow("inside a line") << 0 << 3 << 0 << 2 << at(0, 2);
        QTest::newRow("last cell") << 1 << 15 << 1 << 14 << at(1, 14);
        QTest::newRow("first cell") << 0 << 0 << -1 << -1 << at(0, 0);
    }

    void backspace() {
        QFETCH(int, line);
        QFETCH(int, col);
        QFETCH(int, blankLine);
        QFETCH(int, blankCol);
        QFETCH(QString, after);
        hook(16, 2);
        fill();
        const QString before = lcd->Text();
        place(line, col);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QString expected = before;
        // The blanked cell is indexed in Text(), which has cols+2 characters per line.
        if (blankLine >= 0) expected[blankLine * (cols + 2) + blankCol] = u' ';
        QCOMPARE(lcd->Text(), expected);
        QCOMPARE(block(), after);
    }

    void refusedKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0;
        QTest::newRow("minus") << int(Qt::Key_Minus) << 0;
        QTest::newRow("period") << int(Qt::Key_Period) << 0;
        QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier);
        QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier);
        QTest::newRow("select all") << int(Qt::Key_A) << int(Qt::ControlModifier);
        QTest::newRow("Alt+letter") << int(Qt::Key_B) << int(Qt::AltModifier);
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier);
    }

    void refusedKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        hook(16, 2);
        fill();
        // The clipboard holds text, so a paste that got through would show up as a change in the
        // grid.
        QGuiApplication::clipboard()->setText("PASTED");
        // An undo step would exist if the box had recorded the fill.
        place(0, 5);
        const QString before = lcd->Text();
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(lcd->Text(), before);
        QCOMPARE(block(), at(0, 5));
    }

    // Tab moves focus on to the next widget and writes nothing into the grid.
    void tabLeavesTheBox() {
        hook(16, 2);
        const QString before = lcd->Text();
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QCOMPARE(lcd->Text(), before);
    }

    void cursorKeys_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        const int none = 0, ctrl = int(Qt::ControlModifier);
        // On the 20x4 grid, Left and Right wrap between the end of one line and the start of the
        // next, and stop at the grid's first and last cells. Up and Down keep the column and stop
        // at the top and bottom lines.
        QTest::newRow("left") << 1 << 5 << int(Qt::Key_Left) << none << at(1, 4);
        QTest::newRow("left to line above") << 1 << 0 << int(Qt::Key_Left) << none << at(0, 19);
        QTest::newRow("left at first cell") << 0 << 0 << int(Qt::Key_Left) << none << at(0, 0);
        QTest::newRow("right") << 1 << 5 << int(Qt::Key_Right) << none << at(1, 6);
        QTest::newRow("right to line below") << 0 << 19 << int(Qt::Key_Right) << none << at(1, 0);
        QTest::newRow("right at last cell") << 3 << 19 << int(Qt::Key_Right) << none << at(3, 19);
        QTest::newRow("up") << 2 << 7 << int(Qt::Key_Up) << none << at(1, 7);
        QTest::newRow("up on top line") << 0 << 7 << int(Qt::Key_Up) << none << at(0, 7);
        QTest::newRow("up from column 0") << 1 << 0 << int(Qt::Key_Up) << none << at(0, 0);
        QTest::newRow("down") << 2 << 19 << int(Qt::Key_Down) << none << at(3, 19);
        QTest::newRow("down on bottom line") << 3 << 7 << int(Qt::Key_Down) << none << at(3, 7);
        QTest::newRow("home") << 2 << 9 << int(Qt::Key_Home) << none << at(2, 0);
        QTest::newRow("end") << 2 << 3 << int(Qt::Key_End) << none << at(2, 19);
        QTest::newRow("ctrl+home") << 2 << 9 << int(Qt::Key_Home) << ctrl << at(0, 0);
        QTest::newRow("ctrl+end") << 1 << 1 << int(Qt::Key_End) << ctrl << at(3, 19);
        // Space and letters write a character and advance like Right. A letter in the last column
        // moves the block on to the next line.
        QTest::newRow("space") << 1 << 4 << int(Qt::Key_Space) << none << at(1, 5);
        QTest::newRow("letter at line end") << 0 << 19 << int(Qt::Key_K) << none << at(1, 0);
    }

    void cursorKeys() {
        QFETCH(int, line);
        QFETCH(int, col);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        hook(20, 4);
        place(line, col);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(block(), after);
        // 4*20 + 3*2 = 86: a key that moves the block must not add or remove characters.
        QCOMPARE(lcd->Text().size(), 86);
    }

    // After the last cell is written, the block sits at the end. Up then goes to (0,15) and Left
    // to (1,15), the last cell.
    void upAndDownFromPastTheLastCell() {
        hook(16, 2);
        place(1, 15);
        QTest::keyClick(edit, Qt::Key_X);
        QCOMPARE(block(), QStringLiteral("end/0"));
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(block(), at(0, 15));
        place(1, 15);
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(block(), at(1, 15));
    }

    void mouse_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("col");  // -1: right of the line's end
        QTest::addColumn<QString>("after");
        QTest::newRow("on a cell") << 2 << 5 << at(2, 5);
        QTest::newRow("first cell") << 0 << 0 << at(0, 0);
        QTest::newRow("past a line's end") << 1 << -1 << at(1, 19);
        QTest::newRow("past the last line's end") << 3 << -1 << at(3, 19);
        QTest::newRow("below the text") << 6 << -1 << at(3, 19);
    }

    void mouse() {
        QFETCH(int, line);
        QFETCH(int, col);
        QFETCH(QString, after);
        hook(20, 4);
        QPoint p;
        // Below the text, the click goes near the viewport's bottom-right corner. The check
        // confirms it is more than one line under the last line, so the case really clicks under
        // the text.
        if (line > 3) {
            p = QPoint(edit->viewport()->width() - 4, edit->viewport()->height() - 4);
            QVERIFY(p.y() > cellCentre(3, 0).y() + edit->fontMetrics().height());
        } else if (col < 0) {
            p = QPoint(edit->viewport()->width() - 4, cellCentre(line, 0).y());
            QVERIFY(p.x() > cellCentre(line, 19).x() + edit->fontMetrics().horizontalAdvance(u'M'));
        } else {
            p = cellCentre(line, col);
        }
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, p);
        // QTRY_COMPARE keeps processing events and retrying until the block matches or the timeout
        // passes.
        QTRY_COMPARE(block(), after);
        // Typing goes where the block is.
        QTest::keyClicks(edit, "Z");
        // The line and column are parsed back out of the expected "l,c/1" string.
        const int l = after.section(',', 0, 0).toInt();
        const int c = after.section(',', 1, 1).section('/', 0, 0).toInt();
        QCOMPARE(cell(l, c), u'Z');
        QCOMPARE(lcd->Text().size(), 86);
    }

    // Whatever the operator presses, the grid keeps its shape and the block
    // stays on one cell (or, after the last cell was written, at the end).
    void gridKeepsItsShape() {
        // A fixed seed makes the 600 random presses the same on every run. After each press the
        // grid keeps its length, CR LF stays at index 16, and no other CR appears.
        hook(16, 2);
        const QString blank = lcd->Text();
        const QList<QPair<int, int>> keys = {
            {Qt::Key_A, 0},         {Qt::Key_7, 0},          {Qt::Key_Space, 0},
            {Qt::Key_Backspace, 0}, {Qt::Key_Left, 0},       {Qt::Key_Right, 0},
            {Qt::Key_Up, 0},        {Qt::Key_Down, 0},       {Qt::Key_Home, 0},
            {Qt::Key_End, 0},       {Qt::Key_End, Qt::ControlModifier},
            {Qt::Key_Home, Qt::ControlModifier},             {Qt::Key_Return, 0},
            {Qt::Key_Delete, 0},    {Qt::Key_V, Qt::ControlModifier},
            {Qt::Key_W, Qt::ShiftModifier}};
        QRandomGenerator rng(20240611);
        for (int i = 0; i < 600; ++i) {
            const auto [key, mods] = keys[rng.bounded(int(keys.size()))];
            QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(mods));
            const QString text = lcd->Text();
            QCOMPARE(text.size(), blank.size());
            QCOMPARE(text.mid(16, 2), "\r\n");
            QVERIFY2(!text.left(16).contains('\r') && !text.mid(18).contains('\r'),
                     qPrintable(text));
            const QString b = block();
            // The block is either at the end with no selection or a selection one cell long.
            QVERIFY2(b == "end/0" || (b.endsWith("/1") && b.section(',', 1).toInt() < 16),
                     qPrintable(b));
        }
    }

    // The text is set through the box itself, the way the board models do it. X overwrites (0,0)
    // with 'x' and leaves the block at (0,1). Down moves it to (1,1), and Backspace blanks (1,0).
    // A second Backspace wraps back over the break and blanks (0,3).
    void textWrittenFromOutside() {
        // The board models put a stored display text into the box directly.
        hook(4, 2);
        edit->setPlainText("ABCD\r\nEFGH");
        QCOMPARE(lcd->Text(), "ABCD\r\nEFGH");
        QCOMPARE(block(), at(0, 0));
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(lcd->Text(), "xBCD\r\n FGH");
        QCOMPARE(block(), at(1, 0));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(lcd->Text(), "xBC \r\n FGH");
        QCOMPARE(block(), at(0, 3));
        lcd->Clean();
        QCOMPARE(lcd->Text(), blankGrid(4, 2));
        QCOMPARE(block(), at(0, 0));
    }

    // After the release the display has no box: Text() is empty and Clean does nothing. The box
    // keeps its 16+1+16 = 33 characters untouched.
    void releasedBoxIsNoLongerWatched() {
        hook(16, 2);
        lcd->ReleaseTextBoxObject();
        QCOMPARE(lcd->tb(), nullptr);
        QCOMPARE(lcd->Text(), QString());
        lcd->Clean();  // nothing to clean, nothing to crash
        QCOMPARE(edit->toPlainText().size(), 33);
    }
};

QTEST_MAIN(TestDisplayLCD)
#include "tst_displaylcd.moc"
