/*
 * Presents a TrafficLog as a five-column table for the monitor's view. The constructor fills the
 * log's observer callbacks, so each append becomes a one-row insert at the end, each drop of the
 * oldest line becomes the removal of row 0, and a reset becomes a model reset. The destructor
 * empties those callbacks again. data reads each row straight from the log, and the hex flag
 * decides how request and answer are shown. TrafficFilter is a proxy over the model: it keeps the
 * rules in a TrafficLog of its own and judges each source row with them.
 */
#include "monitor/TrafficModel.h"

#include <QColor>

TrafficModel::TrafficModel(TrafficLog& log, QObject* parent) : QAbstractTableModel(parent), log_(log) {
    log_.beforeAppend = [this] {
        // The size is read when the callback runs. It names the new last row only because the
        // entry is not yet in the log: with 3 entries the new row is 3.
        const int row = static_cast<int>(log_.size());
        beginInsertRows({}, row, row);
    };
    log_.afterAppend = [this] { endInsertRows(); };
    // The oldest line is always row 0, so a drop removes only that row.
    log_.beforeDropFirst = [this] { beginRemoveRows({}, 0, 0); };
    log_.afterDropFirst = [this] { endRemoveRows(); };
    // A reset carries no row detail, so begin and end come together and views ask rowCount again.
    log_.reset = [this] {
        beginResetModel();
        endResetModel();
    };
}

TrafficModel::~TrafficModel() {
    // Clears all five callbacks so the log, which can outlive the model, no longer calls into it.
    log_.beforeAppend = log_.afterAppend = log_.beforeDropFirst = log_.afterDropFirst = log_.reset = nullptr;
}

int TrafficModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(log_.size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TrafficModel::data(const QModelIndex& index, int role) const {
    // An index past the log's end gives an empty value rather than reading out of range.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TrafficEntry& e = log_.at(static_cast<std::size_t>(index.row()));
    // Another program's exchange on a shared line: named, and set apart in colour.
    if (!e.program.isEmpty() && role == Qt::ToolTipRole)
        return QStringLiteral("Exchange of %1 on the shared line").arg(e.program);
    if (!e.program.isEmpty() && role == Qt::ForegroundRole) return QColor(Qt::darkMagenta);
    // Apart from the tooltip and colour above, only the display role carries text.
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Time: return TrafficTime(e.msSinceStart);
        case Address: return e.address;
        case Request:
            // Another program's request is prefixed with its name in brackets, as "[name]
            // request".
            if (!e.program.isEmpty())
                return QStringLiteral("[%1] %2").arg(e.program, TrafficLog::shown(e.request, hex_));
            return TrafficLog::shown(e.request, hex_);
        case Answer: return TrafficLog::shown(e.answer, hex_);
        case Result: return TrafficLog::resultOf(e);
        default: return {};
    }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    static const char* const kHeaders[] = {"Time (s)", "Address", "Request", "Answer", "Result"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

void TrafficModel::setHex(bool hex) {
    // Nothing changes when the flag is already set, so the view is not repainted.
    if (hex_ == hex) return;
    hex_ = hex;
    // Only the Request and Answer columns depend on hex. The signal is skipped on an empty log,
    // where row -1 would make an invalid index.
    if (rowCount() > 0) emit dataChanged(index(0, Request), index(rowCount() - 1, Answer));
}

TrafficFilter::TrafficFilter(TrafficModel& source, QObject* parent) : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(&source);
}

void TrafficFilter::setFilter(const QString& addresses, const QString& commands) {
    filterRules_.setFilter(addresses, commands);
    // Reruns filterAcceptsRow on every source row with the new rules.
    invalidateFilter();
}

bool TrafficFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    // The bound guards against a row the log no longer holds.
    return row < static_cast<int>(source_.log().size()) && filterRules_.accepts(source_.log().at(static_cast<std::size_t>(row)));
}
