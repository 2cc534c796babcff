/*
 * Writes the repository tables into a temporary directory, builds tables, data sources, pipelines,
 * report, designer and explorer over them, and reads the files back for checking. Tables are laid
 * or seeded first and wired afterwards. Wiring may be repeated over the same files, which replaces
 * the whole set of objects.
 */
#include "fixture.h"

#include "reporting/workspace.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>

void RepositoryTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(config.isValid());
    // The variable holds for the whole process, so each test points it at its own directory before
    // any settings are looked up there.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

void RepositoryTest::layTables(const std::function<void(korvelsetup::TDataTable&)>& adjust)
{
    // The loop variable is a copy, so an adjustment reaches the table about to be written and no
    // later test.
    for (korvelsetup::TDataTable table : korvelsetup::RepositoryTables()) {
        if (adjust)
            adjust(table);
        korvelsetup::WriteTable(dir.path(), table);
    }
}

namespace {

TRepositoryParts makeParts(QObject* owner, const QString& directory, const char* tableName, const char* pipeline,
                           const char* userName)
{
    auto* table = new engine::TTable(owner);
    // The table's name is derived from the pipeline's by swapping the first two letters: plFolder
    // gives tblFolder.
    table->setObjectName(QString::fromLatin1(pipeline).replace(0, 2, QStringLiteral("tbl")));
    table->SetDatabaseName(directory);
    table->SetTableName(QString::fromLatin1(tableName));
    auto* source = new engine::TDataSource(owner);
    source->SetDataSet(table);
    auto* pipe = reporting::MakePipeline(owner, QString::fromLatin1(pipeline), source, QString::fromLatin1(userName),
                                         false);
    return {table, source, pipe};
}

}  // namespace

void RepositoryTest::wire()
{
    // Replacing the owner deletes the objects of an earlier wiring, so pointers a test took from
    // them are stale after a second call. `errors` is not cleared.
    owner = std::make_unique<QObject>();
    folders = makeParts(owner.get(), path(), "rbFolder.db", "plFolder", "plFolder");
    items = makeParts(owner.get(), path(), "rbItem.DB", "plItem", "plItem");
    tables = makeParts(owner.get(), path(), "rbTable.db", "plTable", "Table");
    fields = makeParts(owner.get(), path(), "rbField.db", "plField", "Field");
    fields.Table->SetIndexFieldNames(QStringLiteral("TableName;FieldName"));
    report = new TppReport(owner.get());
    report->setName(QStringLiteral("ppReport1"));
    dictionary = new TppDataDictionary(owner.get());
    reporting::ConfigureDictionary(*dictionary, tables.Pipeline, fields.Pipeline);
    designer = new TppDesigner(owner.get());
    reporting::ConfigureDesigner(*designer, report, dictionary);
    explorer = new TppReportExplorer(owner.get());
    reporting::ConfigureExplorer(*explorer, designer, folders.Pipeline, items.Pipeline);
    explorer->setErrorPresenter([this](const QString& message, QWidget*) { errors.append(message); });
}

QList<QVariantMap> RepositoryTest::records(const QString& tableName) const
{
    // A table of its own reads the file, leaving the position of the wired tables alone.
    engine::TTable table;
    table.SetDatabaseName(path());
    table.SetTableName(tableName);
    table.Open();
    QList<QVariantMap> rows;
    for (table.First(); !table.Eof(); table.Next()) {
        QVariantMap row;
        // A null field becomes an invalid QVariant, which tests can tell from an empty text or a
        // zero.
        for (engine::TField* f : table.Fields())
            row.insert(f->FieldName(), f->IsNull() ? QVariant() : f->Value());
        rows.append(row);
    }
    return rows;
}

void dropColumn(korvelsetup::TDataTable& table, const char* name)
{
    // A name that matches no column leaves the definition unchanged without any report.
    std::erase_if(table.Fields, [&](const paradox::FieldDef& f) { return f.name == name; });
}

void retypeColumn(korvelsetup::TDataTable& table, const char* name, paradox::FieldType type, int size)
{
    for (paradox::FieldDef& f : table.Fields)
        if (f.name == name) {
            f.type = type;
            f.size = size;
        }
}

void whenModalShown(std::function<void(QWidget&)> act)
{
    // The timer has to be armed before the modal call, whose event loop then runs it. `act` is
    // copied because this function returns first.
    QTimer::singleShot(0, [act] {
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }))
            return;
        // The guarded pointer turns null if `act` destroys the window, so the closing below cannot
        // touch a deleted widget.
        QPointer<QWidget> window = QApplication::activeModalWidget();
        if (act)
            act(*window);
        // Closing ends the modal loop and lets the caller's blocked call return.
        if (window && window->isVisible())
            window->close();
    });
}

namespace {

korvelsetup::TDataTable repositoryTable(const char* fileName)
{
    for (const korvelsetup::TDataTable& t : korvelsetup::RepositoryTables())
        if (t.FileName == QLatin1String(fileName))
            return t;
    return {};
}

}  // namespace

paradox::Timestamp stampOf(int y, int m, int d, int hour, int minute)
{
    // Milliseconds: whole days plus the time of day. 03:04 is 184 minutes and adds 11,040,000.
    const double day = double(paradox::Date::fromYmd(y, m, d).days);
    return {day * 86'400'000.0 + (hour * 60 + minute) * 60'000.0};
}

void seedFolders(const QString& directory, const std::vector<TFolderSeed>& folders)
{
    std::vector<paradox::Record> records;
    for (const TFolderSeed& f : folders)
        records.push_back({std::monostate{}, std::string(f.Name), std::int64_t(f.ParentId)});
    korvelsetup::WriteTable(directory, repositoryTable("rbFolder.db"), records);
}

void seedItems(const QString& directory, const std::vector<TItemSeed>& items)
{
    std::vector<paradox::Record> records;
    for (const TItemSeed& i : items) {
        // Values go by column position. The last one is the Deleted stamp, left empty unless the
        // seed asks for it.
        paradox::Record record{std::monostate{}, std::int64_t(i.FolderId), std::string(i.Name),
                               std::int64_t(i.ItemType), stampOf(2025, 1, 2, 3, 4), std::int64_t(i.Size),
                               std::string(i.Template), std::monostate{}};
        if (i.Deleted)
            record.back() = stampOf(2024, 5, 6, 7, 8);
        records.push_back(std::move(record));
    }
    korvelsetup::WriteTable(directory, repositoryTable("rbItem.DB"), records);
}
