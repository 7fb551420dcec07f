#pragma once

#include "dialogs/DuplicateNumbers.h"

#include <QAbstractItemModel>
#include <QString>
#include <vector>

// The duplicate check's tree as a model over the duplicate groups: a bold
// "Decoder No. %1" row per group with one row per use below it ("Weiche
// (x,y)", "3-Weg-Weiche (x,y)", "Signal (x,y)"), or the single row IdsNoDuplicates
// when there is no group. Texts are made when a view asks for them, so a
// plan with a hundred thousand uses costs only the rows on screen.
class CDuplicateNumbersModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit CDuplicateNumbersModel(QObject *parent = nullptr);

    // Replaces the rows (a model reset).
    void SetGroups(std::vector<DuplicateGroup> groups);
    // Whether the row stands for one use of a number.
    static bool IsUse(const QModelIndex &index) { return index.isValid() && index.internalId() != 0; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Uses never have children: a view expanding everything then lays out
    // each group once instead of visiting every use.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString Text(const QModelIndex &index) const;

    std::vector<DuplicateGroup> m_groups;
    QString m_groupFormat;
    QString m_turnoutFormat;
    QString m_threeWayFormat;
    QString m_signalFormat;
};
