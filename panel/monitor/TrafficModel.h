/*
 * Declares the table model over a TrafficLog and the proxy that filters it. The model holds the
 * log by reference, so the log must outlive it. The proxy keeps its filter rules in an empty log
 * of its own.
 */
#pragma once
// The traffic history as a table for the monitor's view, with the log's
// filters applied by a proxy.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "monitor/TrafficLog.h"

class TrafficModel : public QAbstractTableModel {
public:
    // ColumnCount is the last enumerator, so it equals the number of columns (5). The order
    // matches the headers in headerData.
    enum Column { Time, Address, Request, Answer, Result, ColumnCount };
    explicit TrafficModel(TrafficLog& log, QObject* parent = nullptr);
    ~TrafficModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool hex() const { return hex_; }
    void setHex(bool hex);
    const TrafficLog& log() const { return log_; }

private:
    // This is a reference: the model never owns or copies the log.
    TrafficLog& log_;
    bool hex_ = false;
};

class TrafficFilter : public QSortFilterProxyModel {
public:
    explicit TrafficFilter(TrafficModel& source, QObject* parent = nullptr);
    void setFilter(const QString& addresses, const QString& commands);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    TrafficModel& source_;
    TrafficLog filterRules_{0};  // holds the filter only
};
