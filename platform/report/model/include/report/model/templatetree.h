// The stored form of a layout as a tree: objects with a class name, a name,
// property values (nested objects' properties under dotted names) and child
// objects. Two encodings of the same tree: a readable text form and a
// compact binary form. Readers refuse malformed input with ETemplateError.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

struct TppTemplateValue {
    enum Kind { Integer, Float, String, Ident, Bool, Set, List, Binary };
    Kind kind = Integer;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    QString text;            // String, Ident
    QStringList items;       // Set (identifiers), List (texts)
    QByteArray bytes;        // Binary

    static TppTemplateValue makeInteger(qint64 v);
    static TppTemplateValue makeFloat(double v);
    static TppTemplateValue makeString(const QString& v);
    static TppTemplateValue makeIdent(const QString& v);
    static TppTemplateValue makeBool(bool v);
    static TppTemplateValue makeSet(const QStringList& v);
    static TppTemplateValue makeList(const QStringList& v);
    static TppTemplateValue makeBinary(const QByteArray& v);

    // "Integer", "Float", "String", "Identifier", ...
    static QString kindName(Kind kind);
    bool operator==(const TppTemplateValue& other) const;
};

struct TppTemplateNode {
    QString className;
    QString name;
    std::vector<std::pair<QString, TppTemplateValue>> properties;
    std::vector<std::unique_ptr<TppTemplateNode>> children;

    const TppTemplateValue* property(const QString& name) const;
    bool operator==(const TppTemplateNode& other) const;
};

// Text form:
//   object ppReport1: TppReport
//     Columns = 2
//     PrinterSetup.Orientation = poLandscape
//     ColumnPositions = ('6350' '139700')
//     object ppTitleBand1: TppTitleBand
//       ...
//     end
//   end
// Strings are quoted with ' (doubled inside) and may be joined with #nnn
// character codes; sets are [a, b]; binary data is {hex}.
QByteArray WriteTemplateText(const TppTemplateNode& root);
std::unique_ptr<TppTemplateNode> ReadTemplateText(const QByteArray& text);

// Binary form: the bytes "KRPT", a format byte, then the tree.
QByteArray WriteTemplateBinary(const TppTemplateNode& root);
std::unique_ptr<TppTemplateNode> ReadTemplateBinary(const QByteArray& data);
bool IsBinaryTemplate(const QByteArray& data);

// Either form, recognised by its first bytes.
std::unique_ptr<TppTemplateNode> ReadTemplate(const QByteArray& data);
