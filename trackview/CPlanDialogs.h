#pragma once

#include "plandoc/IPlanDialogs.h"

// The plan document's dialogs: the new plan dialog, the file dialog of
// Save As and the accessory sheets.
class CPlanDialogs : public IPlanDialogs
{
public:
    std::optional<NewPlan> AskNewPlan(QWidget *parent) override;
    QString AskSavePath(QWidget *parent, const QString &initial, const QStringList &filters) override;
    bool EditAccessory(const CTrackPlan &plan, CTrackElement &element, QWidget *parent) override;
};
