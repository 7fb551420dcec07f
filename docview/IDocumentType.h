#pragma once

#include <QString>

class CDocTemplate;
class IAppContext;

// What a document takes from its type: the application's services and the
// type's strings. CDocTemplate is the one implementation; a document knows
// its type through this interface only, so that the two need not know each
// other's insides.
class IDocumentType
{
public:
    // Fields of the type string, in its "\n"-separated order.
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    virtual CDocTemplate *Template() = 0;
    virtual IAppContext &Context() const = 0;
    virtual QString GetDocString(DocStringIndex index) const = 0;

protected:
    ~IDocumentType() = default;
};
