// The readable text form of a template tree.
#include "report/model/errors.h"
#include "report/model/templatetree.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// The context of this file's texts for the translators.
struct ModelTextForm {
    Q_DECLARE_TR_FUNCTIONS(ModelTextForm)
};

// The binary form has a constant of its own with the same value. If only one is changed, one form
// reads trees that the other refuses. With the root at depth 0, 65 levels pass.
constexpr int kMaxDepth = 64;

bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// The flag start means that the next character has to begin a part. With dotted set, "Font.Size"
// passes, while ".Size", "A..B" and "Font." fail, the last because start is still set at the end.
bool isIdentifier(const QString& s, bool dotted)
{
    if (s.isEmpty())
        return false;
    bool start = true;
    for (QChar ch : s) {
        const ushort u = ch.unicode();
        // Has to come before the narrowing to char, which would turn U+0141 into 'A' and let it
        // pass.
        if (u > 127)
            return false;
        const char c = char(u);
        if (dotted && c == '.' && !start) {
            start = true;
            continue;
        }
        if (start ? !isIdentStart(c) : !isIdentChar(c))
            return false;
        start = false;
    }
    return !start;
}

// --- writing -------------------------------------------------------------

class Writer {
public:
    QByteArray take() { return std::move(m_out); }

    void node(const TppTemplateNode& n, int depth)
    {
        indent(depth);
        m_out += "object ";
        // An object without a name is written as "object Class", a named one as "object Name:
        // Class". The reader tells them apart by the colon.
        if (!n.name.isEmpty()) {
            //: What a template could not write, in "Cannot write %1 '%2': not an identifier".
            m_out += ident(n.name, QT_TRANSLATE_NOOP("ModelTextForm", "object name"));
            m_out += ": ";
        }
        m_out += ident(n.className, QT_TRANSLATE_NOOP("ModelTextForm", "class name"));
        m_out += '\n';
        for (const auto& [key, value] : n.properties) {
            indent(depth + 1);
            // Property names alone may be dotted, as the reader also accepts dots only there.
            m_out += ident(key, QT_TRANSLATE_NOOP("ModelTextForm", "property name"), true);
            m_out += " = ";
            this->value(value, depth + 1);
            m_out += '\n';
        }
        for (const auto& child : n.children)
            node(*child, depth + 1);
        indent(depth);
        m_out += "end\n";
    }

private:
    void indent(int depth) { m_out.append(QByteArray(depth * 2, ' ')); }

    // The conversion to Latin-1 loses nothing, since isIdentifier has let through ASCII only. The
    // text in what is marked for translation by the callers and translated here, when the message
    // is needed.
    static QByteArray ident(const QString& s, const char* what, bool dotted = false)
    {
        if (!isIdentifier(s, dotted))
            //: %1 is what is written (object name, class name, property name, identifier, set element), %2 its text.
            throw ETemplateError(
                ModelTextForm::tr("Cannot write %1 '%2': not an identifier").arg(ModelTextForm::tr(what), s));
        return s.toLatin1();
    }

    // Printable ASCII inside quotes, every other character as #code, so
    // that the text survives any 8-bit character set.
    void string(const QString& s)
    {
        if (s.isEmpty()) {
            m_out += "''";
            return;
        }
        bool quoted = false;
        for (auto it = s.begin(); it != s.end(); ++it) {
            char32_t code = it->unicode();
            // A surrogate pair is one character and gets one code: U+1F600 becomes #128512, not
            // two numbers. The extra step skips the second half.
            if (it->isHighSurrogate() && it + 1 != s.end() && (it + 1)->isLowSurrogate()) {
                code = QChar::surrogateToUcs4(*it, *(it + 1));
                ++it;
            }
            if (code >= 0x20 && code < 0x7F) {
                if (!quoted) {
                    m_out += '\'';
                    quoted = true;
                }
                m_out += char(code);
                // A quote inside the text is doubled, so It's is written as 'It''s'.
                if (code == '\'')
                    m_out += '\'';
            } else {
                if (quoted) {
                    m_out += '\'';
                    quoted = false;
                }
                m_out += '#';
                m_out += QByteArray::number(quint32(code));
            }
        }
        if (quoted)
            m_out += '\'';
    }

    void value(const TppTemplateValue& v, int depth)
    {
        switch (v.kind) {
        case TppTemplateValue::Integer: m_out += QByteArray::number(v.integer); break;
        case TppTemplateValue::Float: {
            if (!std::isfinite(v.real))
                throw ETemplateError(ModelTextForm::tr("Cannot write a floating-point value that is not finite"));
            char buf[64];
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // double, and it ignores the locale, so the decimal separator is always a point.
            const auto res = std::to_chars(buf, buf + sizeof buf, v.real);
            QByteArray text(buf, int(res.ptr - buf));
            // Keeps the kind of the value: 5.0 comes out as "5", which the reader would take for
            // an integer, so it becomes "5.0". A text such as "1e+20" is already recognised by its
            // exponent.
            if (!text.contains('.') && !text.contains('e') && !text.contains('E'))
                text += ".0";
            m_out += text;
            break;
        }
        case TppTemplateValue::String: string(v.text); break;
        case TppTemplateValue::Ident:
            m_out += ident(v.text, QT_TRANSLATE_NOOP("ModelTextForm", "identifier"));
            break;
        case TppTemplateValue::Bool: m_out += v.boolean ? "True" : "False"; break;
        case TppTemplateValue::Set: {
            m_out += '[';
            for (int i = 0; i < v.items.size(); ++i) {
                if (i)
                    m_out += ", ";
                m_out += ident(v.items[i], QT_TRANSLATE_NOOP("ModelTextForm", "set element"));
            }
            m_out += ']';
            break;
        }
        case TppTemplateValue::List:
            m_out += '(';
            // Items have no comma between them. The line break is what separates them, because the
            // reader joins quoted pieces that touch into one string.
            for (const QString& item : v.items) {
                m_out += '\n';
                indent(depth + 1);
                string(item);
            }
            m_out += ')';
            break;
        case TppTemplateValue::Binary: {
            m_out += '{';
            const QByteArray hex = v.bytes.toHex().toUpper();
            // 64 digits are 32 bytes a line, so 70 bytes give lines of 64, 64 and 12 digits. Empty
            // data is written as {}.
            for (int i = 0; i < hex.size(); i += 64) {
                m_out += '\n';
                indent(depth + 1);
                m_out += hex.mid(i, 64);
            }
            m_out += '}';
            break;
        }
        }
    }

    QByteArray m_out;
};

// --- reading -------------------------------------------------------------

class Reader {
public:
    explicit Reader(const QByteArray& text) : m_p(text.constData()), m_end(text.constData() + text.size()) {}

    std::unique_ptr<TppTemplateNode> document()
    {
        skipSpace();
        auto root = object(0);
        skipSpace();
        if (m_p != m_end)
            fail(ModelTextForm::tr("unexpected text after the final 'end'"));
        return root;
    }

private:
    // Being noreturn lets value end in a call to fail without returning anything.
    [[noreturn]] void fail(const QString& what) const
    {
        //: %2 is one of the reasons below; a template's quoted words ('object', 'end', '=') are its keywords.
        throw ETemplateError(ModelTextForm::tr("Template text, line %1: %2").arg(m_line).arg(what));
    }

    // What should stand here and does not; the text may have ended.
    [[noreturn]] void missing(const char* what) const
    {
        const QString wanted = ModelTextForm::tr(what);
        //: %1 is what should follow: a class name, a value, '=' after the property name...
        fail(atEnd() ? ModelTextForm::tr("the text ends where %1 should be").arg(wanted)
                     : ModelTextForm::tr("expected %1").arg(wanted));
    }

    bool atEnd() const { return m_p == m_end; }

    // The one place where lines are counted. That is enough because no other method steps over a
    // line break: strings refuse them, and lists, sets and binary data skip space through here.
    void skipSpace()
    {
        while (m_p != m_end) {
            const char c = *m_p;
            if (c == '\n') {
                ++m_line;
                ++m_p;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_p;
            } else {
                break;
            }
        }
    }

    QString identifier(bool dotted, const char* what)
    {
        skipSpace();
        if (atEnd() || !isIdentStart(*m_p))
            missing(what);
        const char* start = m_p;
        for (;;) {
            while (m_p != m_end && isIdentChar(*m_p))
                ++m_p;
            // A dot is taken only when another part follows. In "Font. = 1" the name ends before
            // the dot, and the missing '=' is then reported.
            if (dotted && m_p + 1 < m_end && *m_p == '.' && isIdentStart(m_p[1])) {
                ++m_p;
                continue;
            }
            break;
        }
        return QString::fromLatin1(start, int(m_p - start));
    }

    void expect(char c, const char* what)
    {
        skipSpace();
        if (atEnd() || *m_p != c)
            missing(what);
        ++m_p;
    }

    std::unique_ptr<TppTemplateNode> object(int depth)
    {
        if (depth > kMaxDepth)
            fail(ModelTextForm::tr("objects nested too deeply"));
        //: What should follow, in "expected %1"; 'object' is a keyword of the template and stays as written.
        const QString keyword = identifier(false, QT_TRANSLATE_NOOP("ModelTextForm", "'object'"));
        if (keyword.compare(QLatin1String("object"), Qt::CaseInsensitive) != 0)
            fail(ModelTextForm::tr("expected 'object', found '%1'").arg(keyword));
        auto node = std::make_unique<TppTemplateNode>();
        // Whether this is the object's name or its class is known only after looking for the
        // colon, so the first word is kept until then.
        const QString first = identifier(false, QT_TRANSLATE_NOOP("ModelTextForm", "a class name"));
        skipSpace();
        if (!atEnd() && *m_p == ':') {
            ++m_p;
            node->name = first;
            node->className = identifier(false, QT_TRANSLATE_NOOP("ModelTextForm", "a class name"));
        } else {
            node->className = first;
        }
        // Properties and child objects may be mixed in the text, though the writer puts the
        // properties first. They land in separate lists, each in its own order.
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(ModelTextForm::tr("the text ends inside object '%1' (missing 'end')")
                         .arg(node->name.isEmpty() ? node->className : node->name));
            const int line = m_line;
            const QString word =
                identifier(true, QT_TRANSLATE_NOOP("ModelTextForm", "a property, 'object' or 'end'"));
            if (word.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                return node;
            if (word.compare(QLatin1String("object"), Qt::CaseInsensitive) == 0) {
                // Goes back to the start of the word, as object reads its keyword itself. The size
                // in characters is also the size in bytes, because identifiers are ASCII.
                m_p -= word.size();
                m_line = line;
                node->children.push_back(object(depth + 1));
                continue;
            }
            expect('=', QT_TRANSLATE_NOOP("ModelTextForm", "'=' after the property name"));
            // The names are compared exactly, while the keywords above ignore letter case.
            for (const auto& [key, value] : node->properties)
                if (key == word)
                    fail(ModelTextForm::tr("property '%1' given twice").arg(word));
            node->properties.emplace_back(word, value());
        }
    }

    // The first character settles the kind of value, and the methods called from here rely on it:
    // set, list and binary skip their opening bracket unchecked, and number expects a digit or a
    // minus.
    TppTemplateValue value()
    {
        skipSpace();
        if (atEnd())
            fail(ModelTextForm::tr("the text ends where a value should be"));
        const char c = *m_p;
        if (c == '\'' || c == '#')
            return TppTemplateValue::makeString(string());
        if (c == '-' || (c >= '0' && c <= '9'))
            return number();
        if (c == '[')
            return set();
        if (c == '(')
            return list();
        if (c == '{')
            return binary();
        if (isIdentStart(c)) {
            // True and False in any letter case become booleans; other words stay identifiers.
            const QString word = identifier(false, QT_TRANSLATE_NOOP("ModelTextForm", "a value"));
            if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return TppTemplateValue::makeBool(true);
            if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return TppTemplateValue::makeBool(false);
            return TppTemplateValue::makeIdent(word);
        }
        fail(ModelTextForm::tr("unexpected character '%1' where a value should be").arg(QLatin1Char(c)));
    }

    TppTemplateValue number()
    {
        const char* start = m_p;
        if (*m_p == '-')
            ++m_p;
        bool isFloat = false;
        // A sign belongs to the number only right after an exponent letter: "1e-5" is taken whole,
        // "1-5" stops after the 1. Looking one character back stays inside the text, since the
        // first character here is a digit or follows the minus.
        while (m_p != m_end && ((*m_p >= '0' && *m_p <= '9') || *m_p == '.' || *m_p == 'e' || *m_p == 'E' ||
                                ((*m_p == '-' || *m_p == '+') && (m_p[-1] == 'e' || m_p[-1] == 'E')))) {
            if (*m_p == '.' || *m_p == 'e' || *m_p == 'E')
                isFloat = true;
            ++m_p;
        }
        const std::string text(start, m_p);
        if (isFloat) {
            double v = 0;
            const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
            // The scan above is loose and takes "1.2.3" whole. The conversion stops after "1.2",
            // and the unused rest is what shows the error. A value too large for a double, such as
            // 1e999, is refused here as well.
            if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
                fail(ModelTextForm::tr("'%1' is not a number").arg(QString::fromStdString(text)));
            return TppTemplateValue::makeFloat(v);
        }
        qint64 v = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        // Reported apart from malformed numbers: 9223372036854775808 is well formed but one too
        // large for 64 bits.
        if (res.ec == std::errc::result_out_of_range)
            fail(ModelTextForm::tr("the integer %1 is out of range").arg(QString::fromStdString(text)));
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            fail(ModelTextForm::tr("'%1' is not a number").arg(QString::fromStdString(text)));
        return TppTemplateValue::makeInteger(v);
    }

    // Joins quoted runs and codes that touch each other: 'a'#10'b' is one string. Space is skipped
    // only before the first piece, so a space or line break ends the string, which is how a list
    // tells its items apart.
    QString string()
    {
        skipSpace();
        QString out;
        bool any = false;
        while (m_p != m_end && (*m_p == '\'' || *m_p == '#')) {
            any = true;
            if (*m_p == '#') {
                ++m_p;
                const char* start = m_p;
                // Eight digits at most, so the largest value, 99999999, fits a uint and the
                // conversion below cannot overflow.
                while (m_p != m_end && *m_p >= '0' && *m_p <= '9' && m_p - start < 8)
                    ++m_p;
                if (m_p == start)
                    fail(ModelTextForm::tr("'#' without a character code"));
                uint code = 0;
                std::from_chars(start, m_p, code);
                // Surrogate halves are not characters by themselves; a character above U+FFFF is
                // given as one code, and fromUcs4 makes the pair.
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    fail(ModelTextForm::tr("#%1 is not a character").arg(code));
                const char32_t c32 = char32_t(code);
                out += QString::fromUcs4(&c32, 1);
                continue;
            }
            ++m_p;
            for (;;) {
                if (m_p == m_end)
                    fail(ModelTextForm::tr("the text ends inside a string"));
                // Reports a forgotten closing quote on its own line instead of swallowing the text
                // after it. A line break within a string has to be written as #10.
                if (*m_p == '\n')
                    fail(ModelTextForm::tr("a string runs past the end of its line"));
                if (*m_p == '\'') {
                    // Two quotes in a row stand for one and the string goes on; a single one
                    // closes the run.
                    if (m_p + 1 != m_end && m_p[1] == '\'') {
                        out += QLatin1Char('\'');
                        m_p += 2;
                        continue;
                    }
                    ++m_p;
                    break;
                }
                const char* start = m_p;
                // The run is decoded as a whole. Stopping at a quote or line break cannot split a
                // character, because the bytes of a multi-byte UTF-8 character are all above 127.
                while (m_p != m_end && *m_p != '\'' && *m_p != '\n')
                    ++m_p;
                out += QString::fromUtf8(start, int(m_p - start));
            }
        }
        // Tells a missing string from the empty one: '' also leaves out empty but has set any.
        if (!any)
            fail(ModelTextForm::tr("expected a string"));
        return out;
    }

    TppTemplateValue set()
    {
        ++m_p;
        QStringList items;
        skipSpace();
        // The empty set needs its own case, as the loop below starts by demanding an element. For
        // the same reason a comma before the closing bracket is an error.
        if (!atEnd() && *m_p == ']') {
            ++m_p;
            return TppTemplateValue::makeSet(items);
        }
        for (;;) {
            items.append(identifier(false, QT_TRANSLATE_NOOP("ModelTextForm", "a set element")));
            skipSpace();
            if (atEnd())
                fail(ModelTextForm::tr("the text ends inside a set"));
            if (*m_p == ']') {
                ++m_p;
                return TppTemplateValue::makeSet(items);
            }
            expect(',', QT_TRANSLATE_NOOP("ModelTextForm", "',' or ']' in a set"));
        }
    }

    TppTemplateValue list()
    {
        ++m_p;
        QStringList items;
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(ModelTextForm::tr("the text ends inside a list"));
            if (*m_p == ')') {
                ++m_p;
                return TppTemplateValue::makeList(items);
            }
            if (*m_p != '\'' && *m_p != '#')
                fail(ModelTextForm::tr("a list holds strings only"));
            items.append(string());
        }
    }

    // Collects the digits across spaces and line breaks, so the length of the lines does not
    // matter and even the two digits of one byte may be apart.
    TppTemplateValue binary()
    {
        ++m_p;
        QByteArray hex;
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(ModelTextForm::tr("the text ends inside binary data"));
            const char c = *m_p;
            if (c == '}') {
                ++m_p;
                break;
            }
            // Checked here because fromHex skips characters that are not digits instead of
            // reporting them.
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
                fail(ModelTextForm::tr("'%1' in binary data is not a hexadecimal digit").arg(QLatin1Char(c)));
            hex += c;
            ++m_p;
        }
        // fromHex would accept an odd count too, so a lost digit has to be caught before it.
        if (hex.size() % 2)
            fail(ModelTextForm::tr("binary data has an odd number of hexadecimal digits"));
        return TppTemplateValue::makeBinary(QByteArray::fromHex(hex));
    }

    const char* m_p;
    const char* m_end;
    int m_line = 1;
};

}  // namespace

// Throws ETemplateError if a name is not an identifier or a floating-point value is not finite;
// the text form has no way to write either.
QByteArray WriteTemplateText(const TppTemplateNode& root)
{
    Writer w;
    w.node(root, 0);
    return w.take();
}

std::unique_ptr<TppTemplateNode> ReadTemplateText(const QByteArray& text)
{
    return Reader(text).document();
}
