// The compact binary form of a template tree: "KRPT", a format byte, then
// the root object. Numbers are LEB128 varints (integers zigzag-coded),
// strings a length and UTF-8 bytes, floats 8 bytes little-endian.
#include "report/model/errors.h"
#include "report/model/templatetree.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace {

constexpr char kMagic[] = "KRPT";
constexpr char kFormat = 1;
constexpr int kMaxDepth = 64;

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

class Writer {
public:
    Writer() { m_out.append(kMagic, 4).append(kFormat); }
    QByteArray take() { return std::move(m_out); }

    void node(const TppTemplateNode& n)
    {
        string(n.className);
        string(n.name);
        varuint(n.properties.size());
        for (const auto& [key, value] : n.properties) {
            string(key);
            this->value(value);
        }
        varuint(n.children.size());
        for (const auto& child : n.children)
            node(*child);
    }

private:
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
            varuint((quint64(v.integer) << 1) ^ quint64(v.integer >> 63));
            break;
        case TppTemplateValue::Float: {
            m_out.append(char(TagFloat));
            quint64 bits;
            std::memcpy(&bits, &v.real, 8);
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
            string(v.text);
            break;
        case TppTemplateValue::Bool: m_out.append(char(v.boolean ? TagTrue : TagFalse)); break;
        case TppTemplateValue::Set:
        case TppTemplateValue::List:
            m_out.append(char(v.kind == TppTemplateValue::Set ? TagSet : TagList));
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
};

class Reader {
public:
    explicit Reader(const QByteArray& data)
        : m_begin(reinterpret_cast<const unsigned char*>(data.constData())), m_p(m_begin), m_end(m_begin + data.size())
    {
    }

    std::unique_ptr<TppTemplateNode> document()
    {
        if (m_end - m_p < 5 || std::memcmp(m_p, kMagic, 4) != 0)
            fail(QStringLiteral("not a binary template"));
        m_p += 4;
        if (*m_p != kFormat)
            fail(QStringLiteral("unknown format %1").arg(int(*m_p)));
        ++m_p;
        auto root = node(0);
        if (m_p != m_end)
            fail(QStringLiteral("%1 bytes follow the end of the template").arg(m_end - m_p));
        return root;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ETemplateError(QStringLiteral("Binary template, offset %1: %2").arg(m_p - m_begin).arg(what));
    }

    unsigned char byte()
    {
        if (m_p == m_end)
            fail(QStringLiteral("the data ends early (truncated)"));
        return *m_p++;
    }

    quint64 varuint()
    {
        quint64 v = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char b = byte();
            if (shift == 63 && (b & 0x7E))
                fail(QStringLiteral("a number is too large"));
            v |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
            if (shift >= 63)
                fail(QStringLiteral("a number is too large"));
        }
    }

    // A count of items that each take at least one byte.
    qsizetype count(const char* what)
    {
        const quint64 n = varuint();
        if (n > quint64(m_end - m_p))
            fail(QStringLiteral("%1 count %2 exceeds the data (truncated or corrupt)").arg(QLatin1String(what)).arg(n));
        return qsizetype(n);
    }

    QByteArray bytes()
    {
        const qsizetype n = count("byte");
        QByteArray out(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return out;
    }

    QString string()
    {
        const QByteArray raw = bytes();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString out = decoder(raw);
        if (decoder.hasError())
            fail(QStringLiteral("a string is not valid UTF-8"));
        return out;
    }

    std::unique_ptr<TppTemplateNode> node(int depth)
    {
        if (depth > kMaxDepth)
            fail(QStringLiteral("objects nested too deeply"));
        auto n = std::make_unique<TppTemplateNode>();
        n->className = string();
        if (n->className.isEmpty())
            fail(QStringLiteral("an object without a class name"));
        n->name = string();
        const qsizetype props = count("property");
        n->properties.reserve(size_t(props));
        for (qsizetype i = 0; i < props; ++i) {
            QString key = string();
            if (key.isEmpty())
                fail(QStringLiteral("a property without a name"));
            n->properties.emplace_back(std::move(key), value());
        }
        const qsizetype children = count("child");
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
            return TppTemplateValue::makeInteger(qint64(z >> 1) ^ -qint64(z & 1));
        }
        case TagFloat: {
            if (m_end - m_p < 8)
                fail(QStringLiteral("the data ends inside a floating-point number (truncated)"));
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= quint64(m_p[i]) << (8 * i);
            m_p += 8;
            double v;
            std::memcpy(&v, &bits, 8);
            if (!std::isfinite(v))
                fail(QStringLiteral("a floating-point number is not finite"));
            return TppTemplateValue::makeFloat(v);
        }
        case TagString: return TppTemplateValue::makeString(string());
        case TagIdent: {
            const QString s = string();
            if (s.isEmpty())
                fail(QStringLiteral("an empty identifier"));
            return TppTemplateValue::makeIdent(s);
        }
        case TagFalse: return TppTemplateValue::makeBool(false);
        case TagTrue: return TppTemplateValue::makeBool(true);
        case TagSet:
        case TagList: {
            const qsizetype n = count("item");
            QStringList items;
            items.reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                items.append(string());
            return tag == TagSet ? TppTemplateValue::makeSet(items) : TppTemplateValue::makeList(items);
        }
        case TagBinary: return TppTemplateValue::makeBinary(bytes());
        default: --m_p; fail(QStringLiteral("unknown value tag %1 (corrupt)").arg(int(tag)));
        }
    }

    const unsigned char* m_begin;
    const unsigned char* m_p;
    const unsigned char* m_end;
};

}  // namespace

QByteArray WriteTemplateBinary(const TppTemplateNode& root)
{
    Writer w;
    w.node(root);
    return w.take();
}

std::unique_ptr<TppTemplateNode> ReadTemplateBinary(const QByteArray& data)
{
    return Reader(data).document();
}

bool IsBinaryTemplate(const QByteArray& data)
{
    return data.startsWith(kMagic);
}
