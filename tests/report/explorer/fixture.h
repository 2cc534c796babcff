// Real repository tables, laid by korvel-setup's code in a temporary
// directory, opened through tables, data sources and pipelines named as the
// main window names them, with a report, a designer and an explorer over them.
#pragma once

#include "datadir.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "report/designer/designer.h"
#include "report/dictionary/dictionary.h"
#include "report/explorer/explorer.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

struct TRepositoryParts {
    engine::TTable* Table;
    engine::TDataSource* Source;
    TppBDEPipeline* Pipeline;
};

class RepositoryTest : public ::testing::Test {
public:
    void SetUp() override;

    // The repository tables as korvel-setup lays them; `adjust` may change
    // the columns of each before it is written.
    void layTables(const std::function<void(korvelsetup::TDataTable&)>& adjust = {});
    // Tables, sources and pipelines plFolder, plItem, plTable, plField; the
    // report, designer and explorer configured as the main window has them.
    void wire();
    void layAndWire(const std::function<void(korvelsetup::TDataTable&)>& adjust = {})
    {
        layTables(adjust);
        wire();
    }

    // Every record of a table as read afresh from its file, field by field.
    QList<QVariantMap> records(const QString& tableName) const;
    QString path() const { return dir.path(); }
    repository::TppRepository& repository() { return explorer->Repository(); }

    QTemporaryDir dir;
    QTemporaryDir config;
    TRepositoryParts folders{}, items{}, tables{}, fields{};
    std::unique_ptr<QObject> owner;
    TppReport* report = nullptr;
    TppDesigner* designer = nullptr;
    TppDataDictionary* dictionary = nullptr;
    TppReportExplorer* explorer = nullptr;
    QStringList errors;   // what the explorer showed in its error box
};

// Drops the column `name` from a table definition.
void dropColumn(korvelsetup::TDataTable& table, const char* name);
// Gives the column `name` another type.
void retypeColumn(korvelsetup::TDataTable& table, const char* name, paradox::FieldType type, int size = 0);

// Once the modal loop runs, lets `act` work on the active modal window
// (which it may close); the window is closed afterwards if still open.
void whenModalShown(std::function<void(QWidget&)> act = {});

// Records written straight into the tables before the test opens them.
struct TFolderSeed {
    const char* Name;
    int ParentId;
};
struct TItemSeed {
    int FolderId;
    const char* Name;
    int ItemType;
    const char* Template = "";
    int Size = 0;
    bool Deleted = false;   // a Deleted stamp of 2024-05-06 07:08
};
// Folders get the identities 1, 2, ... in order, items likewise.
void seedFolders(const QString& directory, const std::vector<TFolderSeed>& folders);
void seedItems(const QString& directory, const std::vector<TItemSeed>& items);
paradox::Timestamp stampOf(int y, int m, int d, int hour, int minute);
