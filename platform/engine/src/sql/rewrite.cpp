/*
 * Turns a statement that names table files into SQL for SQLite, in which each file stands under a
 * generated name and is given an alias, and recognises select lists made of plain columns only.
 * The text is cut into tokens whose joined text gives the statement back, except that comments
 * become spaces. The rewriter first gathers the names defined by WITH, because a table reference
 * must be checked against them. It then copies the tokens out in one walk, changing only table
 * references and the keyword forms of a few functions. That walk calls itself for function
 * arguments, and all levels share one table list. Text it cannot handle ends in a RewriteError.
 */
#include "rewrite.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

namespace {
// The context of this file's texts for the translators.
struct EngineRewriteText {
    // Gives the struct a static tr() without making it a QObject.
    Q_DECLARE_TR_FUNCTIONS(EngineRewriteText)
};
}  // namespace

namespace engine {

namespace sql {

namespace {

// String is text in single quotes; Quoted is an identifier in double quotes, brackets or
// backticks. Comments have no kind of their own and count as Space.
enum class Kind { Space, Word, Quoted, String, Number, Punct };

struct Token {
    Kind kind;
    QString text;   // as written, quotes included
};

// Every character lands in some token, so writing the tokens one after another restores the
// statement apart from its comments. Operators such as <= come out as two Punct tokens and join
// again in the output.
QList<Token> tokenize(const QString& sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            out.append({Kind::Space, sql.mid(start, i - start)});
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            out.append({Kind::Space, QStringLiteral(" ")});
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                throw RewriteError("unterminated comment");
            i = end + 2;
            out.append({Kind::Space, QStringLiteral(" ")});
        } else if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            for (;;) {
                if (i >= n)
                    throw RewriteError("unterminated quoted text");
                if (sql[i] == close) {
                    // A doubled quote stands for the quote character itself and does not end the
                    // text, so 'it''s' is a single token. Brackets have no such escape; the first
                    // ] closes them.
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({c == u'\'' ? Kind::String : Kind::Quoted, sql.mid(start, i - start)});
        } else if (c.isLetter() || c == u'_') {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$'))
                ++i;
            out.append({Kind::Word, sql.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.'))
                ++i;
            out.append({Kind::Number, sql.mid(start, i - start)});
        } else {
            ++i;
            out.append({Kind::Punct, QString(c)});
        }
    }
    return out;
}

// Expects a quoted token as tokenize() makes it, with both its quotes; other kinds come back
// unchanged. 'it''s' gives it's, while text in brackets only loses the brackets.
QString unquote(const Token& t)
{
    if (t.kind != Kind::Quoted && t.kind != Kind::String)
        return t.text;
    const QChar open = t.text.front();
    const QChar close = open == u'[' ? QChar(u']') : open;
    QString inner = t.text.mid(1, t.text.size() - 2);
    if (close != u']')
        inner.replace(QString(2, close), QString(close));
    return inner;
}

// Only unquoted words match, so a column written as "from" in quotes is not taken for the keyword.
bool isWord(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Words that end a table reference instead of naming its alias.
bool isClauseWord(const Token& t)
{
    // Without this list, FROM t WHERE would read WHERE as the alias of t. SET, VALUES, SELECT and
    // DEFAULT are here for the table names of UPDATE and INSERT.
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("FULL"), QStringLiteral("OUTER"), QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"), QStringLiteral("USING"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("LIMIT"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("SELECT"), QStringLiteral("WINDOW"), QStringLiteral("OFFSET"), QStringLiteral("DEFAULT"),
    };
    return t.kind == Kind::Word && words.contains(t.text.toUpper());
}

class Rewriter {
public:
    explicit Rewriter(QList<Token> tokens) : t_(std::move(tokens)) {}

    Rewritten run()
    {
        // Must come before writeRange(), because tableRef() looks names up in commonTables_. In
        // the same way, tables_ is complete only once the text has been written.
        findCommonTables();
        Rewritten out;
        out.sql = writeRange(0, int(t_.size()));
        out.tables = tables_;
        return out;
    }

private:
    // Returns `end` when only spaces are left, so callers compare the result with `end` before
    // using it as an index.
    int nextSignificant(int i, int end) const
    {
        while (i < end && t_[i].kind == Kind::Space)
            ++i;
        return i;
    }

    // `open` must be the index of a "(". For (a(b)c) the depth goes 1, 2, 1, 0 and the last
    // parenthesis is returned. Parentheses within quoted text do not count, since they are not
    // Punct tokens.
    int matchingClose(int open, int end) const
    {
        int depth = 0;
        for (int i = open; i < end; ++i) {
            if (t_[i].kind != Kind::Punct)
                continue;
            if (t_[i].text == u"(")
                ++depth;
            else if (t_[i].text == u")" && --depth == 0)
                return i;
        }
        throw RewriteError("unbalanced parentheses");
    }

    // False beyond the last token, so the result of nextSignificant() can be passed without a
    // check.
    bool isPunct(int i, char16_t c) const
    {
        return i < int(t_.size()) && t_[i].kind == Kind::Punct && t_[i].text == QChar(c);
    }

    // The names a WITH clause gives its tables ("WITH [RECURSIVE] name
    // [(columns)] AS [[NOT] MATERIALIZED] (...), ..."): they name those
    // tables, not files, wherever the statement uses them.
    void findCommonTables()
    {
        const int end = int(t_.size());
        // Goes through all the tokens, including the bodies in parentheses, so a WITH inside a
        // subquery is found too.
        for (int i = 0; i < end; ++i) {
            if (!isWord(t_[i], "WITH"))
                continue;
            int j = nextSignificant(i + 1, end);
            if (j < end && isWord(t_[j], "RECURSIVE"))
                j = nextSignificant(j + 1, end);
            // One round for each table of the list. In WITH a(x) AS (...), b AS (...) the first
            // round skips (x), stores a, skips its body and moves j past the comma to b. Anything
            // that does not fit the pattern ends the list, and names already stored stay.
            while (j < end && (t_[j].kind == Kind::Word || t_[j].kind == Kind::Quoted)) {
                const QString name = unquote(t_[j]);
                int k = nextSignificant(j + 1, end);
                if (isPunct(k, u'('))
                    k = nextSignificant(matchingClose(k, end) + 1, end);
                if (k >= end || !isWord(t_[k], "AS"))
                    break;
                commonTables_.insert(name.toLower());
                k = nextSignificant(k + 1, end);
                while (k < end && (isWord(t_[k], "NOT") || isWord(t_[k], "MATERIALIZED")))
                    k = nextSignificant(k + 1, end);
                if (!isPunct(k, u'('))
                    break;
                k = nextSignificant(matchingClose(k, end) + 1, end);
                if (!isPunct(k, u','))
                    break;
                j = nextSignificant(k + 1, end);
            }
        }
    }

    // A name used twice, in whatever case, gets the same generated name, so a self-join lists its
    // file once and its two references differ only by alias.
    QString vtabFor(const QString& name)
    {
        if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
            throw RewriteError(EngineRewriteText::tr("a table outside the query's database cannot be named: %1")
                                   .arg(name).toStdString());
        for (const TableRef& ref : tables_)
            if (ref.name.compare(name, Qt::CaseInsensitive) == 0)
                return ref.vtab;
        // Entries are never removed, so the size gives a fresh number: the first table is pdx_1,
        // the second pdx_2.
        const QString vtab = QStringLiteral("pdx_%1").arg(tables_.size() + 1);
        tables_.append({name, vtab});
        return vtab;
    }

    // One table reference at `i`, written out; returns the index after it.
    int tableRef(int i, int end, QString& out)
    {
        // The spaces are copied here because the caller has already written the keyword, and the
        // name must stay apart from it.
        for (; i < end && t_[i].kind == Kind::Space; ++i)
            out += t_[i].text;
        if (i >= end)
            return i;
        const Token& first = t_[i];
        if (first.kind == Kind::Punct && first.text == u"(")
            return i;   // a subquery: emitted by the caller
        if (first.kind == Kind::Punct && first.text == u":")
            throw RewriteError("a table of another database cannot be named");
        QString name;
        if (first.kind == Kind::Quoted || first.kind == Kind::String) {
            name = unquote(first);
            ++i;
        } else if (first.kind == Kind::Word) {
            name = first.text;
            ++i;
            // lb.db: a file name with its extension, written without quotes.
            while (i + 1 < end && t_[i].kind == Kind::Punct && t_[i].text == u"." &&
                   (t_[i + 1].kind == Kind::Word || t_[i + 1].kind == Kind::Number)) {
                // tokenize() splits lb.db into lb, a dot and db; they are put together again here.
                // A part after the dot may also be a number.
                name += u'.' + t_[i + 1].text;
                i += 2;
            }
        } else {
            return i;
        }
        if (commonTables_.contains(name.toLower())) {
            out += first.text;   // the WITH clause's table, its alias as written
            return i;
        }
        QString alias;
        int j = nextSignificant(i, end);
        if (j < end && isWord(t_[j], "AS")) {
            const int k = nextSignificant(j + 1, end);
            if (k < end && (t_[k].kind == Kind::Word || t_[k].kind == Kind::Quoted)) {
                // A bare alias is quoted on the way out; one already quoted keeps its own quotes.
                alias = t_[k].kind == Kind::Word ? QuotedSQLName(t_[k].text) : t_[k].text;
                i = k + 1;
            }
        } else if (j < end && ((t_[j].kind == Kind::Word && !isClauseWord(t_[j])) || t_[j].kind == Kind::Quoted)) {
            alias = t_[j].kind == Kind::Word ? QuotedSQLName(t_[j].text) : t_[j].text;
            i = j + 1;
        }
        // Columns may be qualified with the table's own name, which the generated name would hide.
        // So lb.db without an alias is written as pdx_1 with the alias lb, and lb.Name still
        // resolves. A name that starts with a dot is kept whole.
        if (alias.isEmpty()) {
            const qsizetype dot = name.indexOf(u'.');
            alias = QuotedSQLName(dot > 0 ? name.left(dot) : name);
        }
        out += QuotedSQLName(vtabFor(name)) + QStringLiteral(" AS ") + alias;
        return i;
    }

    // FROM's list: references separated by commas.
    int tableList(int i, int end, QString& out)
    {
        for (;;) {
            const int before = i;
            i = tableRef(i, end, out);
            // No progress means there was no table name here, and the token is left for
            // writeRange() to copy.
            if (i == before || i >= end)
                return i;
            const int j = nextSignificant(i, end);
            if (j < end && t_[j].kind == Kind::Punct && t_[j].text == u",") {
                for (int k = i; k <= j; ++k)
                    out += t_[k].text;
                i = j + 1;
                continue;
            }
            return i;
        }
    }

    // Splits the arguments of a function call (between `open` and `close`)
    // at its top-level keywords.
    QList<std::pair<QString, QString>> keywordArgs(int open, int close, const QStringList& keywords)
    {
        // The first part has an empty keyword and holds what comes before the first one: a FROM 2
        // FOR 3 gives ("", a), (FROM, 2), (FOR, 3). A result of one part therefore means that no
        // keyword was found.
        QList<std::pair<QString, QString>> parts{{QString(), QString()}};
        int depth = 0;
        int start = open + 1;
        for (int i = open + 1; i < close; ++i) {
            const Token& t = t_[i];
            if (t.kind == Kind::Punct && t.text == u"(")
                ++depth;
            else if (t.kind == Kind::Punct && t.text == u")")
                --depth;
            else if (depth == 0 && t.kind == Kind::Word && keywords.contains(t.text.toUpper())) {
                // Going through writeRange() rewrites nested calls and subqueries too. The keyword
                // itself stays outside the ranges, so the FROM of EXTRACT(YEAR FROM d) does not
                // make d a table.
                parts.last().second = writeRange(start, i).trimmed();
                parts.append({t.text.toUpper(), QString()});
                start = i + 1;
            }
        }
        parts.last().second = writeRange(start, close).trimmed();
        return parts;
    }

    // SUBSTRING, EXTRACT and TRIM in their keyword forms; false to leave as is.
    bool function(const QString& name, int open, int close, QString& out)
    {
        // `name` must be in upper case. Nothing is added to `out` before false is returned, so the
        // caller can write the call as it stands. Tables met while splitting the arguments are
        // then looked up a second time, and vtabFor() gives them the same names.
        if (name == u"SUBSTRING") {
            const auto parts = keywordArgs(open, close, {QStringLiteral("FROM"), QStringLiteral("FOR")});
            if (parts.size() == 1)
                return false;
            out += QStringLiteral("substr(") + parts[0].second;
            // FROM may be left out: SUBSTRING(a FOR 3) becomes substr(a, 1, 3). Without FOR, no
            // length is written.
            QString from = QStringLiteral("1"), length;
            for (qsizetype k = 1; k < parts.size(); ++k)
                (parts[k].first == u"FROM" ? from : length) = parts[k].second;
            out += QStringLiteral(", ") + from;
            if (!length.isEmpty())
                out += QStringLiteral(", ") + length;
            out += u')';
            return true;
        }
        if (name == u"EXTRACT") {
            const auto parts = keywordArgs(open, close, {QStringLiteral("FROM")});
            if (parts.size() != 2)
                return false;
            static const QList<std::pair<QString, QString>> formats = {
                {QStringLiteral("YEAR"), QStringLiteral("%Y")},   {QStringLiteral("MONTH"), QStringLiteral("%m")},
                {QStringLiteral("DAY"), QStringLiteral("%d")},    {QStringLiteral("HOUR"), QStringLiteral("%H")},
                {QStringLiteral("MINUTE"), QStringLiteral("%M")}, {QStringLiteral("SECOND"), QStringLiteral("%S")},
            };
            for (const auto& [part, format] : formats)
                if (parts[0].second.compare(part, Qt::CaseInsensitive) == 0) {
                    // strftime() returns text with leading zeros; the cast makes March 3 instead
                    // of '03'. Both places are filled by one arg() call, so a percent sign in the
                    // inserted text is not taken for a place marker.
                    out += QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(format, parts[1].second);
                    return true;
                }
            throw RewriteError(
                EngineRewriteText::tr("EXTRACT of %1 is not supported").arg(parts[0].second).toStdString());
        }
        if (name == u"TRIM") {
            const auto parts = keywordArgs(open, close, {QStringLiteral("FROM")});
            if (parts.size() != 2)
                return false;
            // What stands before FROM may hold a side, the characters to trim, both or neither.
            // LEADING 'x' FROM s becomes ltrim(s, 'x'), and BOTH FROM s becomes trim(s).
            QString trimSet = parts[0].second;
            QString fn = QStringLiteral("trim");
            const QString head = trimSet.section(u' ', 0, 0).toUpper();
            if (head == u"LEADING" || head == u"TRAILING" || head == u"BOTH") {
                fn = head == u"LEADING" ? QStringLiteral("ltrim") : head == u"TRAILING" ? QStringLiteral("rtrim") : fn;
                trimSet = trimSet.section(u' ', 1).trimmed();
            }
            out += fn + u'(' + parts[1].second;
            if (!trimSet.isEmpty())
                out += QStringLiteral(", ") + trimSet;
            out += u')';
            return true;
        }
        return false;
    }

    // Copies the tokens from `begin` up to but not including `end`. A subquery needs no call of
    // its own: its parenthesis is copied like any other token and the walk meets its FROM later.
    QString writeRange(int begin, int end)
    {
        QString out;
        for (int i = begin; i < end;) {
            const Token& t = t_[i];
            if (t.kind == Kind::Word) {
                const QString upper = t.text.toUpper();
                const int open = nextSignificant(i + 1, end);
                if ((upper == u"SUBSTRING" || upper == u"EXTRACT" || upper == u"TRIM") && open < end &&
                    t_[open].kind == Kind::Punct && t_[open].text == u"(") {
                    const int close = matchingClose(open, end);
                    if (function(upper, open, close, out)) {
                        i = close + 1;
                        continue;
                    }
                }
                out += t.text;
                ++i;
                if (upper == u"FROM" || upper == u"INTO" || upper == u"UPDATE")
                    i = tableList(i, end, out);
                else if (upper == u"JOIN")
                    i = tableRef(i, end, out);
                continue;
            }
            out += t.text;
            ++i;
        }
        return out;
    }

    // Not changed after construction, so indexes into it stay valid through all the nested calls.
    QList<Token> t_;
    // In order of first use; entry n, counted from 1, has the generated name pdx_n.
    QList<TableRef> tables_;
    QSet<QString> commonTables_;   // lower case
};

}  // namespace

// Throws RewriteError for unclosed comments or quotes as well as for references that cannot be
// rewritten.
Rewritten rewrite(const QString& sql)
{
    return Rewriter(tokenize(sql)).run();
}

// Returns the statement from its FROM on if the select list holds only column names and stars,
// otherwise nullopt. Expressions, literals, column aliases and DISTINCT all give nullopt, because
// after a name only a dot, a comma or FROM is accepted. What follows FROM is not examined.
std::optional<QString> afterPlainColumns(const QString& sql)
{
    QList<Token> tokens;
    for (Token& t : tokenize(sql))
        if (t.kind != Kind::Space)
            tokens.append(std::move(t));
    if (tokens.isEmpty() || !isWord(tokens[0], "SELECT"))
        return std::nullopt;
    const auto punct = [&](qsizetype i, char16_t c) {
        return i < tokens.size() && tokens[i].kind == Kind::Punct && tokens[i].text == QChar(c);
    };
    const auto name = [&](qsizetype i) {
        // An unquoted FROM must not pass as a column, or the end of the list would be missed.
        return i < tokens.size() && (tokens[i].kind == Kind::Quoted || (tokens[i].kind == Kind::Word && !isWord(tokens[i], "FROM")));
    };
    // item: "*" | name ("." name)* ["." "*"]; items separated by commas.
    qsizetype i = 1;
    for (;;) {
        if (punct(i, u'*')) {
            ++i;
        } else if (name(i)) {
            ++i;
            while (punct(i, u'.') && (name(i + 1) || punct(i + 1, u'*'))) {
                i += 2;
                // A star ends its item, so t.*.x is refused by the checks below.
                if (punct(i - 1, u'*'))
                    break;
            }
        } else {
            return std::nullopt;
        }
        if (!punct(i, u','))
            break;
        ++i;
    }
    if (i >= tokens.size() || !isWord(tokens[i], "FROM"))
        return std::nullopt;
    // `i` counts tokens without spaces, but the returned text needs its spaces, so the statement
    // is cut again and the same token is looked for. In SELECT a, b FROM t, FROM is number 4
    // without spaces and number 7 with them, counted from 0; the result is "FROM t".
    const QList<Token> all = tokenize(sql);
    qsizetype seen = 0, at = 0;
    for (; at < all.size(); ++at)
        if (all[at].kind != Kind::Space && seen++ == i)
            break;
    QString rest;
    for (; at < all.size(); ++at)
        rest += all[at].text;
    return rest;
}

}  // namespace sql

}  // namespace engine
