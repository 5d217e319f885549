// The stepper page as the models and the executors see it: each member of
// the view reaches the control of that name on the page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "models/modMacro.h"
#include "widgets/FocusKeys.h"
#include "pages/StepperPage.h"
#include "widgets/CLampShape.h"
#include "widgets/CNumericTextBox.h"

using V = StepperView;

// Each accessor asks the page for its control. When the page returns null, setters do nothing and
// getters return an empty string, 0, -1 or false.
template <class B>
void StepperPageView<B>::setBoxText(V::Box box, const QString& text) {
    if (CNumericTextBox* nb = page_.numericBox(box)) nb->setText(text);
}
template <class B>
QString StepperPageView<B>::boxText(V::Box box) const {
    QLineEdit* e = page_.field(box);
    return e ? e->text() : QString();
}
template <class B>
double StepperPageView<B>::boxValue(V::Box box) const {
    CNumericTextBox* nb = page_.numericBox(box);
    return nb ? nb->CurValue() : 0;
}
template <class B>
int StepperPageView<B>::listCount(V::List l) const {
    QComboBox* c = page_.list(l);
    return c ? c->count() : 0;
}
template <class B>
int StepperPageView<B>::listIndex(V::List l) const {
    QComboBox* c = page_.list(l);
    // No list gives -1, the same value as a list with nothing selected.
    return c ? c->currentIndex() : -1;
}
template <class B>
void StepperPageView<B>::setListIndex(V::List l, int index) {
    if (QComboBox* c = page_.list(l)) c->setCurrentIndex(index);
}
template <class B>
void StepperPageView<B>::selectListText(V::List l, const QString& text) {
    if (QComboBox* c = page_.list(l)) SelectComboText(text, c);
}
// The check and option accessors use the page's control without a null test, so the page must
// return a control for every Check and Option index used.
template <class B>
bool StepperPageView<B>::isChecked(V::Check c) const {
    return page_.check(c)->isChecked();
}
template <class B>
void StepperPageView<B>::setChecked(V::Check c, bool ticked) {
    page_.check(c)->setChecked(ticked);
}
template <class B>
bool StepperPageView<B>::isOptionSelected(V::Option o, int index) const {
    return page_.option(o, index)->isChecked();
}
template <class B>
void StepperPageView<B>::setOptionSelected(V::Option o, int index, bool selected) {
    QRadioButton* b = page_.option(o, index);
    // Selecting a button, or clearing one that is already clear, goes straight to setChecked. Only
    // clearing a checked button needs the detour below.
    if (selected || !b->isChecked()) {
        b->setChecked(selected);
        return;
    }
    // An exclusive pair refuses to leave both unselected unless told.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}
template <class B>
bool StepperPageView<B>::isPortSwitchTicked(int index) const {
    QCheckBox* sw = page_.portSwitch(index);
    return sw && sw->isChecked();
}
template <class B>
void StepperPageView<B>::setPortSwitchTicked(int index, bool ticked) {
    if (QCheckBox* sw = page_.portSwitch(index)) sw->setChecked(ticked);
}
template <class B>
bool StepperPageView<B>::isPortSwitchVisible(int index) const {
    QCheckBox* sw = page_.portSwitch(index);
    return sw && !sw->isHidden();  // shown on its page, whether or not the page is on screen
}
template <class B>
void StepperPageView<B>::setPortSwitchVisible(int index, bool visible) {
    if (QCheckBox* sw = page_.portSwitch(index)) sw->setHidden(!visible);
}
template <class B>
void StepperPageView<B>::setLampColour(V::Lamp l, int index, uint32_t colour) {
    if (CLampShape* s = page_.lamp(l, index)) s->setFillColor(colour);
}
template <class B>
void StepperPageView<B>::setLabelText(V::Label l, int index, const QString& text) {
    if (QLabel* lbl = page_.label(l, index)) lbl->setText(text);
}
template <class B>
QString StepperPageView<B>::listText(V::List l, int index) const {
    QComboBox* c = page_.list(l);
    return c ? c->itemText(index) : QString();
}
// The list is rebuilt from scratch, and its first item is selected afterwards.
template <class B>
void StepperPageView<B>::setListItems(V::List l, const QStringList& items) {
    QComboBox* c = page_.list(l);
    if (!c) return;
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(0);
}
// Returns true only when the typed text parses under the box's separator rules and its value lies
// within MinValue to MaxValue. For example, "300" in a 0 to 255 box parses but fails the range
// test.
template <class B>
bool StepperPageView<B>::takeTypedText(V::Box box) {
    CNumericTextBox* nb = page_.numericBox(box);
    if (!nb) return false;
    const QString text = nb->Text();
    double number = 0;
    // True only when neither limit text contains a minus. For example, limits "0" and "255" give
    // true, and "-8338607" and "+8338607" give false.
    const bool sign = !nb->MinText().contains(u'-') && !nb->MaxText().contains(u'-');
    const bool ok = CheckNumericText(text, nb->DecimalSeparator(), nb->CommaNotAccepted(), nb->PointNotAccepted(),
                                     sign, &number) == eNumText_Ok &&
                    nb->MinValue() <= number && number <= nb->MaxValue();
    // The typed text is written back to the box in both outcomes, before the result is returned.
    nb->setText(text);
    return ok;
}
template <class B>
void StepperPageView<B>::selectBoxText(V::Box box) {
    if (QLineEdit* e = page_.field(box)) e->selectAll();
}
template <class B>
void StepperPageView<B>::setTripEntryEnabled(bool enabled) {
    page_.setTripEntryEnabled(enabled);
}
template <class B>
void StepperPageView<B>::setPortSwitchText(int index, const QString& text) {
    if (QCheckBox* sw = page_.portSwitch(index)) sw->setText(text);
}

// These are the only two instantiations, so other files can use StepperPageView only with KROView
// or VAKTView.
template class StepperPageView<KROView>;
template class StepperPageView<VAKTView>;
