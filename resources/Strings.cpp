/*
 * Joins the text fragments into one constant array and answers lookups by id from a hash built
 * over it. The text of a dialog control goes through the same lookup, once its two numbers are
 * folded into one id. The id list reads the array itself, so it still shows duplicates that the
 * hash would hide.
 */
#include "resources/Strings.h"

#include "resources/CommandIds.h"
#include "resources/FrameTextIds.h"
#include "resources/MenuIds.h"
#include "resources/StringIds.h"

#include <QHash>

namespace {

struct Entry
{
    int id;
    const char *text; // UTF-8
};

// Each subsystem keeps its texts in its own fragment; together they are one
// table. An id appears once in all fragments (checked by the string test).
constexpr Entry kTable[] = {
#include "resources/strings/accessories.inc"
#include "resources/strings/app.inc"
#include "resources/strings/bars.inc"
#include "resources/strings/dialogs.inc"
#include "resources/strings/filedialog.inc"
#include "resources/strings/frame.inc"
#include "resources/strings/loco.inc"
#include "resources/strings/menus.inc"
#include "resources/strings/srcp.inc"
#include "resources/strings/throttleserver.inc"
#include "resources/strings/trackplan.inc"
#include "resources/strings/trackview.inc"
};

} // namespace

QString ResString(int id)
{
    // Built on the first call and kept; insert replaces, so of two entries with the same id the
    // later one would win.
    static const QHash<int, QString> table = [] {
        QHash<int, QString> h;
        for (const Entry &e : kTable)
            h.insert(e.id, QString::fromUtf8(e.text));
        return h;
    }();
    return table.value(id);
}

QString ResDialogText(int dialog, int control)
{
    return ResString(DialogTextId(dialog, control));
}

QString WithoutMnemonics(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the "&" takes the next character as it is: "A && B" gives "A & B". An "&" at
        // the very end has no successor and stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}

QList<int> ResStringIds()
{
    QList<int> ids;
    for (const Entry &e : kTable)
        ids.append(e.id);
    return ids;
}
