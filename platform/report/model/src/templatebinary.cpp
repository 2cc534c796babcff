// The compact binary form of a template tree: "KRPT", a format byte, a table
// of the names it uses (class and property names, identifiers), then the
// root object, which refers to names by their index in the table. Numbers
// are LEB128 varints (integers zigzag-coded), strings a length and UTF-8
// bytes, floats 8 bytes little-endian.
#include "report/model/errors.h"
#include "report/model/templatetree.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace {
// The context of this file's texts for the translators.
struct ModelBinaryForm {
    Q_DECLARE_TR_FUNCTIONS(ModelBinaryForm)
};

constexpr char kMagic[] = "KRPT";
// The reader accepts exactly this value, so a new number turns away all data written under the old
// one. Change it whenever the layout or the tags change meaning.
constexpr char kFormat = 2;
// The root counts as depth 0, so 65 levels can be read. The limit bounds the recursion of
// Reader::node, which corrupt data could otherwise drive until the stack runs out.
constexpr int kMaxDepth = 64;

// These numbers are stored in the data, so existing ones must keep their values and new ones go at
// the end. A boolean is complete in its tag and has no bytes after it.
enum Tag : unsigned char {
    TagInteger = 1,
    TagFloat,
    TagString,
    TagIdent,
    TagFalse,
    TagTrue,
    TagSet,
    TagList,
    TagBinary,
};

// Works in two passes over the tree: collect gathers the names, then node writes the objects with
// indexes into that table. The table has to be complete before it is written, because it stands
// ahead of the root object. An instance serves one write, since the table and the output are
// members that are not cleared.
class Writer {
public:
    QByteArray write(const TppTemplateNode& root)
    {
        collect(root);
        // The length 4 leaves out the terminating zero of kMagic.
        m_out.append(kMagic, 4).append(kFormat);
        varuint(quint64(m_names.size()));
        for (const QString& name : std::as_const(m_names))
            string(name);
        node(root);
        return std::move(m_out);
    }

private:
    // A name's index is its position at first appearance, and repeats add nothing. The root's
    // class name therefore gets index 0.
    void intern(const QString& name)
    {
        if (!m_index.contains(name)) {
            m_index.insert(name, quint64(m_names.size()));
            m_names.append(name);
        }
    }

    // Has to visit every text that node and value later pass to name. A text left out here would
    // not fail: the lookup in m_index would give 0 and quietly refer to the first name. Strings
    // and list items are written in place and need no entry.
    void collect(const TppTemplateNode& n)
    {
        intern(n.className);
        for (const auto& [key, value] : n.properties) {
            intern(key);
            if (value.kind == TppTemplateValue::Ident)
                intern(value.text);
            if (value.kind == TppTemplateValue::Set)
                for (const QString& item : value.items)
                    intern(item);
        }
        for (const auto& child : n.children)
            collect(*child);
    }

    void name(const QString& s) { varuint(m_index.value(s)); }

    void node(const TppTemplateNode& n)
    {
        name(n.className);
        string(n.name);
        varuint(n.properties.size());
        for (const auto& [key, value] : n.properties) {
            name(key);
            this->value(value);
        }
        varuint(n.children.size());
        for (const auto& child : n.children)
            node(*child);
    }

    // Seven bits a byte, lowest first, with the high bit set while more follow. 300 becomes AC 02:
    // its low seven bits are 2C, marked with 80, and the remaining 2 ends the number. The do loop
    // makes zero take one byte.
    void varuint(quint64 v)
    {
        do {
            unsigned char b = v & 0x7F;
            v >>= 7;
            if (v)
                b |= 0x80;
            m_out.append(char(b));
        } while (v);
    }

    void bytes(const QByteArray& b)
    {
        varuint(quint64(b.size()));
        m_out.append(b);
    }

    void string(const QString& s) { bytes(s.toUtf8()); }

    void value(const TppTemplateValue& v)
    {
        switch (v.kind) {
        case TppTemplateValue::Integer:
            m_out.append(char(TagInteger));
            // Zigzag puts the sign into the lowest bit so that small negative numbers stay short:
            // 1 becomes 2, -1 becomes 1, -3 becomes 5. The right shift by 63 gives all ones for a
            // negative number and zero otherwise.
            varuint((quint64(v.integer) << 1) ^ quint64(v.integer >> 63));
            break;
        case TppTemplateValue::Float: {
            m_out.append(char(TagFloat));
            quint64 bits;
            std::memcpy(&bits, &v.real, 8);
            // Taking the bytes out by shifting gives the same order whatever the byte order of the
            // machine.
            for (int i = 0; i < 8; ++i)
                m_out.append(char((bits >> (8 * i)) & 0xFF));
            break;
        }
        case TppTemplateValue::String:
            m_out.append(char(TagString));
            string(v.text);
            break;
        case TppTemplateValue::Ident:
            m_out.append(char(TagIdent));
            name(v.text);
            break;
        case TppTemplateValue::Bool: m_out.append(char(v.boolean ? TagTrue : TagFalse)); break;
        case TppTemplateValue::Set:
            m_out.append(char(TagSet));
            varuint(quint64(v.items.size()));
            for (const QString& item : v.items)
                name(item);
            break;
        case TppTemplateValue::List:
            m_out.append(char(TagList));
            varuint(quint64(v.items.size()));
            for (const QString& item : v.items)
                string(item);
            break;
        case TppTemplateValue::Binary:
            m_out.append(char(TagBinary));
            bytes(v.bytes);
            break;
        }
    }

    QByteArray m_out;
    QStringList m_names;
    QHash<QString, quint64> m_index;
};

// Reads by moving m_p towards m_end, and each read checks the room left before it takes bytes. It
// holds pointers into the caller's array, not a copy, so that array has to outlive the reader. The
// first error ends the reading with an exception.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : m_begin(reinterpret_cast<const unsigned char*>(data.constData())), m_p(m_begin), m_end(m_begin + data.size())
    {
    }

    std::unique_ptr<TppTemplateNode> document()
    {
        // Five bytes are the magic and the format byte, so the format can be read below without
        // another check.
        if (m_end - m_p < 5 || std::memcmp(m_p, kMagic, 4) != 0)
            fail(ModelBinaryForm::tr("not a binary template"));
        m_p += 4;
        if (*m_p != kFormat)
            fail(ModelBinaryForm::tr("unknown format %1").arg(int(*m_p)));
        ++m_p;
        //: What is counted, in "%1 count %2 exceeds the data".
        const qsizetype names = count(QT_TRANSLATE_NOOP("ModelBinaryForm", "name"));
        m_names.reserve(names);
        for (qsizetype i = 0; i < names; ++i) {
            m_names.append(string());
            if (m_names.last().isEmpty())
                fail(ModelBinaryForm::tr("an empty name in the name table"));
        }
        auto root = node(0);
        // A complete root followed by further bytes is refused, not ignored.
        if (m_p != m_end)
            fail(ModelBinaryForm::tr("%1 bytes follow the end of the template").arg(m_end - m_p));
        return root;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        //: %1 is a byte offset in the file, %2 one of the reasons below.
        throw ETemplateError(ModelBinaryForm::tr("Binary template, offset %1: %2").arg(m_p - m_begin).arg(what));
    }

    unsigned char byte()
    {
        if (m_p == m_end)
            fail(ModelBinaryForm::tr("the data ends early (truncated)"));
        return *m_p++;
    }

    // Ten bytes at most: nine carry 63 bits, so the tenth, at shift 63, may add only its lowest
    // bit and must be the last. Anything beyond that would not fit 64 bits.
    quint64 varuint()
    {
        quint64 v = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char b = byte();
            if (shift == 63 && (b & 0x7E))
                fail(ModelBinaryForm::tr("a number is too large"));
            v |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
            if (shift >= 63)
                fail(ModelBinaryForm::tr("a number is too large"));
        }
    }

    // A count of items that each take at least one byte.
    qsizetype count(const char* what)
    {
        const quint64 n = varuint();
        // Compared while still unsigned and before any memory is reserved, so a corrupt count
        // cannot ask for a huge allocation or turn negative in the conversion to qsizetype.
        if (n > quint64(m_end - m_p))
            //: %1 is what is counted (name, byte, property, child, item), %2 the count read.
            fail(ModelBinaryForm::tr("%1 count %2 exceeds the data (truncated or corrupt)")
                     .arg(ModelBinaryForm::tr(what))
                     .arg(n));
        return qsizetype(n);
    }

    QByteArray bytes()
    {
        const qsizetype n = count(QT_TRANSLATE_NOOP("ModelBinaryForm", "byte"));
        QByteArray out(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return out;
    }

    QString string()
    {
        const QByteArray raw = bytes();
        // Stateless makes a character cut off at the end of the bytes an error, instead of being
        // kept for a next call that never comes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString out = decoder(raw);
        if (decoder.hasError())
            fail(ModelBinaryForm::tr("a string is not valid UTF-8"));
        return out;
    }

    // The reference points into m_names and stays valid because the table no longer changes once
    // document has filled it.
    const QString& name()
    {
        const quint64 index = varuint();
        if (index >= quint64(m_names.size()))
            fail(ModelBinaryForm::tr("name index %1 is out of range (corrupt)").arg(index));
        return m_names[qsizetype(index)];
    }

    // Reads the fields in the order Writer::node writes them; the two must change together.
    std::unique_ptr<TppTemplateNode> node(int depth)
    {
        if (depth > kMaxDepth)
            fail(ModelBinaryForm::tr("objects nested too deeply"));
        auto n = std::make_unique<TppTemplateNode>();
        n->className = name();
        n->name = string();
        const qsizetype props = count(QT_TRANSLATE_NOOP("ModelBinaryForm", "property"));
        n->properties.reserve(size_t(props));
        for (qsizetype i = 0; i < props; ++i) {
            const QString& key = name();
            n->properties.emplace_back(key, value());
        }
        const qsizetype children = count(QT_TRANSLATE_NOOP("ModelBinaryForm", "child"));
        for (qsizetype i = 0; i < children; ++i)
            n->children.push_back(node(depth + 1));
        return n;
    }

    TppTemplateValue value()
    {
        const unsigned char tag = byte();
        switch (tag) {
        case TagInteger: {
            const quint64 z = varuint();
            // Undoes the zigzag: 5 gives 2 and a set low bit, and 2 xor -1 is -3.
            return TppTemplateValue::makeInteger(qint64(z >> 1) ^ -qint64(z & 1));
        }
        case TagFloat: {
            if (m_end - m_p < 8)
                fail(ModelBinaryForm::tr("the data ends inside a floating-point number (truncated)"));
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= quint64(m_p[i]) << (8 * i);
            m_p += 8;
            double v;
            std::memcpy(&v, &bits, 8);
            if (!std::isfinite(v))
                fail(ModelBinaryForm::tr("a floating-point number is not finite"));
            return TppTemplateValue::makeFloat(v);
        }
        case TagString: return TppTemplateValue::makeString(string());
        case TagIdent: return TppTemplateValue::makeIdent(name());
        case TagFalse: return TppTemplateValue::makeBool(false);
        case TagTrue: return TppTemplateValue::makeBool(true);
        case TagSet:
        case TagList: {
            const qsizetype n = count(QT_TRANSLATE_NOOP("ModelBinaryForm", "item"));
            QStringList items;
            items.reserve(n);
            // Sets and lists differ only in their items: a set holds indexes into the name table,
            // a list holds whole strings.
            for (qsizetype i = 0; i < n; ++i)
                items.append(tag == TagSet ? name() : string());
            return tag == TagSet ? TppTemplateValue::makeSet(items) : TppTemplateValue::makeList(items);
        }
        case TagBinary: return TppTemplateValue::makeBinary(bytes());
        // Steps back over the tag so that the offset in the message is that of the tag itself.
        default: --m_p; fail(ModelBinaryForm::tr("unknown value tag %1 (corrupt)").arg(int(tag)));
        }
    }

    const unsigned char* m_begin;
    const unsigned char* m_p;
    const unsigned char* m_end;
    QStringList m_names;
};

}  // namespace

QByteArray WriteTemplateBinary(const TppTemplateNode& root)
{
    return Writer().write(root);
}

std::unique_ptr<TppTemplateNode> ReadTemplateBinary(const QByteArray& data)
{
    return Reader(data).document();
}

// Looks at the four magic bytes only. Data with another format byte or a damaged body also gives
// true here and fails later in ReadTemplateBinary.
bool IsBinaryTemplate(const QByteArray& data)
{
    return data.startsWith(kMagic);
}
