#pragma once
#include <QString>

// What the check of one XML file against an XSD schema came to.
struct XmlValidation
{
    enum Code {
        Valid = 0,
        NotWellFormed,   // the file is no well-formed XML (or cannot be read)
        HasDoctype,      // a document type declaration: entry files have none
        Invalid,         // well-formed, but not valid against the schema
        SchemaMissing,   // the schema file does not exist
        SchemaBroken     // the schema file is no usable XSD schema
    };
    Code code = Invalid;
    QString reason;      // the validator's reason text; empty when valid
    int line = 0;        // line of the first fault, 0 when unknown
    int refusedLoads = 0; // external resources (DTD, entity, include) the parser asked for; none is read

    bool valid() const { return code == Valid; }
};

// XSD validation over libxml2. Both files are parsed without network access,
// without entity substitution and without loading any DTD; a document that
// carries a document type declaration is refused before validation, so no
// entity of it is ever expanded.
namespace XmlValidator {
XmlValidation validate(const QString &xmlFile, const QString &xsdFile);
}
