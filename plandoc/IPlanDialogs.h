#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class CTrackElement;
class CTrackPlan;
class QWidget;

// The dialogs a plan document opens. The plan window's room supplies them
// (TrackDocTemplate), so that the document knows no dialog class.
class IPlanDialogs
{
public:
    virtual ~IPlanDialogs() = default;

    struct NewPlan
    {
        QString name;
        int columns = 0;
        int rows = 0;
    };
    // Asks for a new plan's name and size; nullopt when cancelled.
    virtual std::optional<NewPlan> AskNewPlan(QWidget *parent) = 0;
    // Asks for the path to save under, offering `initial`; empty when
    // cancelled.
    virtual QString AskSavePath(QWidget *parent, const QString &initial, const QStringList &filters) = 0;
    // The settings sheet of an accessory; true when they were changed.
    virtual bool EditAccessory(const CTrackPlan &plan, CTrackElement &element, QWidget *parent) = 0;
};
