/*
 * Shows the library's exchanges while the window is open. The tap's sink only queues each exchange
 * in pending_. Every 500 ms flushPending moves the queue into the log through add, which applies
 * pause and capacity, and the log's callbacks update the model row by row. The table shows the
 * filter proxy over that model, and the count label compares the proxy's rows with the log's.
 * Listening starts when the window is shown and stops on hide or close, with one last flush.
 */
#include "monitor/frmTrafficMonitor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "monitor/SaveText.h"
#include "monitor/TrafficModel.h"

namespace {
QToolButton* textButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
}  // namespace

// log_ and pending_ are declared before tap_, so they already exist when the sink is built. The
// address is left empty because the log takes it from the request.
frmTrafficMonitor::frmTrafficMonitor(kinvora::Kinvora& lib, kinvora::Kinvora& libWait, QWidget* parent)
    : QWidget(parent, Qt::Window), tap_(lib, libWait, [this](int64_t ms, const QString& request, const QString& answer, const QString& program) {
          // Held until the next batch: a view update per exchange would cost
          // more than the polling itself.
          if (pending_.size() < log_.capacity()) pending_.push_back({ms, QString(), request, answer, program});
      }) {
    setObjectName(QStringLiteral("frmTrafficMonitor"));
    setWindowTitle(QStringLiteral("Traffic Monitor"));
    resize(720, 420);
    // The model must exist before the proxy, which takes it as its source.
    model_ = new TrafficModel(log_, this);
    filter_ = new TrafficFilter(*model_, this);

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    chkHex_ = new QCheckBox(QStringLiteral("Hex"), this);
    chkHex_->setObjectName(QStringLiteral("chkHex"));
    cmdPause_ = textButton(this, "cmdPause", QStringLiteral("Pause"), QStringLiteral(" Stop adding exchanges "));
    cmdPause_->setCheckable(true);
    auto* clear = textButton(this, "cmdClear", QStringLiteral("Clear"), QStringLiteral(" Empty the list "));
    auto* save = textButton(this, "cmdSave", QStringLiteral("Save..."), QStringLiteral(" Save the lines shown "));
    txtFilterAddress_ = new QLineEdit(this);
    txtFilterAddress_->setObjectName(QStringLiteral("txtFilterAddress"));
    txtFilterAddress_->setPlaceholderText(QStringLiteral("Addresses"));
    txtFilterAddress_->setToolTip(QStringLiteral(" Show only these board addresses (case counts) "));
    txtFilterCommand_ = new QLineEdit(this);
    txtFilterCommand_->setObjectName(QStringLiteral("txtFilterCommand"));
    txtFilterCommand_->setPlaceholderText(QStringLiteral("Commands"));
    txtFilterCommand_->setToolTip(QStringLiteral(" Show only these command letters "));
    for (QLineEdit* e : {txtFilterAddress_, txtFilterCommand_}) e->setMaximumWidth(110);
    bar->addWidget(chkHex_);
    bar->addWidget(cmdPause_);
    bar->addWidget(clear);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    bar->addWidget(txtFilterAddress_);
    bar->addWidget(txtFilterCommand_);
    bar->addStretch(1);
    bar->addWidget(save);
    root->addLayout(bar);

    tblTraffic_ = new QTableView(this);
    tblTraffic_->setObjectName(QStringLiteral("tblTraffic"));
    // The view shows the proxy, so its row numbers are filtered rows, not log rows.
    tblTraffic_->setModel(filter_);
    tblTraffic_->verticalHeader()->hide();
    tblTraffic_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    tblTraffic_->horizontalHeader()->setStretchLastSection(false);
    tblTraffic_->horizontalHeader()->setSectionResizeMode(TrafficModel::Request, QHeaderView::Stretch);
    tblTraffic_->horizontalHeader()->setSectionResizeMode(TrafficModel::Answer, QHeaderView::Stretch);
    tblTraffic_->setColumnWidth(TrafficModel::Time, 80);
    tblTraffic_->setColumnWidth(TrafficModel::Address, 60);
    tblTraffic_->setColumnWidth(TrafficModel::Result, 50);
    tblTraffic_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblTraffic_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblTraffic_->setFont(QFont(QStringLiteral("Monospace")));
    root->addWidget(tblTraffic_, 1);
    lblTrafficCount_ = new QLabel(this);
    lblTrafficCount_->setObjectName(QStringLiteral("lblTrafficCount"));
    root->addWidget(lblTrafficCount_);

    connect(chkHex_, &QCheckBox::toggled, this, [this](bool on) { model_->setHex(on); });
    // Pause acts when a batch is added. Exchanges queued before the press but flushed after it are
    // counted as not kept.
    connect(cmdPause_, &QToolButton::toggled, this, [this](bool on) {
        log_.setPaused(on);
        updateCount();
    });
    // The queue is emptied too, so exchanges not yet flushed do not reappear after Clear.
    connect(clear, &QToolButton::clicked, this, [this] {
        pending_.clear();
        log_.clear();
        updateCount();
    });
    connect(save, &QToolButton::clicked, this, &frmTrafficMonitor::askSave);
    connect(txtFilterAddress_, &QLineEdit::textChanged, this, &frmTrafficMonitor::applyFilter);
    connect(txtFilterCommand_, &QLineEdit::textChanged, this, &frmTrafficMonitor::applyFilter);
    flushTimer_ = new QTimer(this);
    flushTimer_->setInterval(500);
    // The timer starts only in showEvent; it runs while the window is visible.
    connect(flushTimer_, &QTimer::timeout, this, &frmTrafficMonitor::flushPending);
    // Sets the label before any exchange arrives: "0 of 0 exchanges shown".
    updateCount();
}

void frmTrafficMonitor::flushPending() {
    if (pending_.empty()) return;
    std::vector<TrafficEntry> batch;
    // The swap takes the whole queue without copying and leaves pending_ empty for the next
    // reports.
    batch.swap(pending_);
    QScrollBar* s = tblTraffic_->verticalScrollBar();
    // Read before adding, because adding raises the maximum. A view within 2 steps of the end
    // follows the new lines; one scrolled up stays where it is.
    const bool atBottom = s->value() >= s->maximum() - 2;
    for (const TrafficEntry& e : batch) log_.add(e.msSinceStart, e.request, e.answer, e.program);
    if (atBottom) tblTraffic_->scrollToBottom();
    updateCount();
}

void frmTrafficMonitor::applyFilter() {
    filter_->setFilter(txtFilterAddress_->text(), txtFilterCommand_->text());
    updateCount();
}

void frmTrafficMonitor::updateCount() {
    // The first number counts rows that pass the filter, the second all rows kept in the log.
    QString text = QStringLiteral("%1 of %2 exchanges shown (the last %3 are kept)")
                       .arg(filter_->rowCount())
                       .arg(log_.size())
                       .arg(log_.capacity());
    if (log_.paused()) text += QStringLiteral("; paused, %1 not kept").arg(log_.skippedWhilePaused());
    lblTrafficCount_->setText(text);
}

bool frmTrafficMonitor::saveTo(const QString& path) const {
    QString text = QStringLiteral("time (s)\taddress\trequest\tanswer\tresult\n");
    for (int row = 0; row < filter_->rowCount(); ++row) {
        // Each proxy row is mapped back to its source row, which is also its index in the log.
        const int source = filter_->mapToSource(filter_->index(row, 0)).row();
        // The hex setting of the view applies to the saved text as well.
        text += TrafficLog::line(log_.at(static_cast<std::size_t>(source)), model_->hex()) + QLatin1Char('\n');
    }
    return WriteTextFile(path, text);
}

void frmTrafficMonitor::askSave() {
    const QString path = AskSavePath(this, QStringLiteral("Save Traffic"), QStringLiteral("Text (*.txt)"),
                                     QStringLiteral("txt"), QStringLiteral("cdlgTrafficSave"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty() && !saveTo(path)) WarnNotWritten(this, path);
}

void frmTrafficMonitor::showEvent(QShowEvent* event) {
    tap_.start();
    flushTimer_->start();
    QWidget::showEvent(event);
}

void frmTrafficMonitor::hideEvent(QHideEvent* event) {
    tap_.stop();
    flushTimer_->stop();
    // The tap is stopped first, so this last flush takes every exchange that was reported.
    flushPending();
    QWidget::hideEvent(event);
}

void frmTrafficMonitor::closeEvent(QCloseEvent* event) {
    // Close does the same as hide; both calls are harmless when the tap is already stopped.
    tap_.stop();
    flushTimer_->stop();
    flushPending();
    QWidget::closeEvent(event);
}
