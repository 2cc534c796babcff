/*
 * Runs each engine test in its own temporary directory, holding data for the tables and config for
 * the engine's settings, with XDG_CONFIG_HOME pointing at the latter until the test ends. Tables
 * are created and read back through the paradox library directly, so a test can check what the
 * engine stored without asking the engine. The label record is described twice, once for the table
 * file and once for a dataset, and the two lists must agree in names and widths.
 */
#include "support.h"

#include <QDir>

using paradox::FieldType;

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

void EngineTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    QDir(dir_->path()).mkpath(QStringLiteral("data"));
    QDir(dir_->path()).mkpath(QStringLiteral("config"));
    // Read before the variable is overwritten. The flag is kept apart from the value because a
    // variable set to nothing and one not set at all must be restored differently.
    hadXdg_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedXdg_ = qEnvironmentVariable("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QDir(dir_->path()).filePath(QStringLiteral("config")).toUtf8());
}

void EngineTest::TearDown()
{
    if (hadXdg_)
        qputenv("XDG_CONFIG_HOME", savedXdg_.toUtf8());
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// An empty name gives the data directory itself with a trailing slash, which is what the tests
// pass as database name.
QString EngineTest::path(const QString& name) const
{
    return QDir(dir_->path()).filePath(QStringLiteral("data/") + name);
}

void EngineTest::makeTable(const QString& name, const std::vector<paradox::FieldDef>& fields,
                           const std::vector<paradox::Record>& records)
{
    paradox::Table table = paradox::Table::create(stdPath(name), fields);
    for (const paradox::Record& r : records)
        table.append(r);
}

std::vector<paradox::Record> EngineTest::readAll(const QString& name) const
{
    std::vector<paradox::Record> out;
    paradox::Table table = paradox::Table::open(stdPath(name));
    paradox::Table::Cursor c = table.cursor();
    // The cursor is moved before each read, so a table without records gives an empty vector.
    while (c.next())
        out.push_back(c.record());
    return out;
}

void EngineTest::addKorvelAlias()
{
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), path(QString()), QStringLiteral("PARADOX"));
}

// The order counts for code that indexes raw records: Viacall is 0 and Call is 1.
std::vector<paradox::FieldDef> labelFields()
{
    std::vector<paradox::FieldDef> f = {{"Viacall", FieldType::Alpha, 12}, {"Call", FieldType::Alpha, 12}};
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        f.push_back({"Date" + s, FieldType::Date, 0});
        f.push_back({"Utc" + s, FieldType::Time, 0});
        f.push_back({"Rst" + s, FieldType::Alpha, 3});
        f.push_back({"2x" + s, FieldType::Alpha, 6});
    }
    for (int n = 1; n <= 4; ++n)
        f.push_back({"Band" + std::to_string(n), FieldType::Alpha, 4});
    f.push_back({"Country", FieldType::Alpha, 40});
    for (int n = 1; n <= 4; ++n)
        f.push_back({"QSL" + std::to_string(n), FieldType::Alpha, 15});
    f.push_back({"Prefix", FieldType::Alpha, 5});
    return f;
}

// To be called before the table is opened, as the tests do. Each field attaches itself through its
// constructor argument, so no pointer is kept here.
void declareLabelFields(engine::TDataSet* table)
{
    new engine::TStringField(table, QStringLiteral("Viacall"), 12);
    (new engine::TStringField(table, QStringLiteral("Call"), 12))->SetRequired(true);
    for (int n = 1; n <= 4; ++n) {
        const QString s = QString::number(n);
        new engine::TDateField(table, QStringLiteral("Date") + s);
        new engine::TTimeField(table, QStringLiteral("Utc") + s);
        new engine::TStringField(table, QStringLiteral("Rst") + s, 3);
        new engine::TStringField(table, QStringLiteral("2x") + s, 6);
    }
    for (int n = 1; n <= 4; ++n)
        new engine::TStringField(table, QStringLiteral("Band") + QString::number(n), 4);
    new engine::TStringField(table, QStringLiteral("Country"), 40);
    for (int n = 1; n <= 4; ++n)
        new engine::TStringField(table, QStringLiteral("QSL") + QString::number(n), 15);
    new engine::TStringField(table, QStringLiteral("Prefix"), 5);
}
