#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Small pieces the pages of the accessory settings sheets build from.

// Gives the control its dialog id as object name (tests and tools find it
// by that) and returns it.
template <typename Widget> Widget *Named(Widget *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A read-only field showing a number the page computes.
QLineEdit *MakeReadOnlyNumber(QWidget *parent, int id);
// A red text that warns without blocking; empty until there is a warning,
// with room for three lines so the page does not jump when one appears.
QLabel *MakeWarningText(QWidget *parent, int id);
// A text of the page's template, wrapped to the page's width.
QLabel *MakeWrappedText(QWidget *parent, int dialog, int id);

// The list entry of a decoder type: 0 Motorola, 1 NMRA-DCC, anything else
// the protocol chosen by the server (as the elements treat it).
int DecoderTypeIndex(int decoderType);
