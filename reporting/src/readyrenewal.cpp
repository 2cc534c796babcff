// Ready label reports renewed in place: a stored report is replaced only when
// its bytes are exactly those a set-up of this program stored, so that a
// report the user changed in any way stays as it is.
#include "reporting/labelreport.h"

#include "labels/companion.h"

#include "report/model/report.h"
#include "report/repository/repository.h"

#include "engine/datasource.h"
#include "engine/table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>


namespace reporting {
namespace {

struct StoredLayout {
    const char* name;
    const char* sha256;
};

// SHA-256 of every form set-up has stored each ready report in (the text
// form in a memo Template field, the binary form in a blob), the current
// ones included. When the ready layout changes, its new hashes are added
// here and the old ones stay. The layout follows the measured widths of
// Arial's metric twin (Liberation Sans), which set-up installs: where other
// fonts stand in, the bytes differ and the report is left as it is.
const StoredLayout kStoredLayouts[] = {
    // The layout of shares of the label's width.
    {"QSL Labels 3x10", "86a6c403b79e3e279d114cd28d85e351926991f7c33d72c53e3b1286686010c1"},
    {"QSL Labels 3x10", "7346116fd49e6111e13e952c68807e80d1f0261714eb656dcd238bb001b2c71d"},
    {"QSL Labels 3x7", "6ec51fe2ed904167f236bb0450ae3bc41c5716e49ee6fa2ef7dc7f363d39c5c8"},
    {"QSL Labels 3x7", "abc7a6393d90ebf134ef72eeb0267e12411329afe16aa68e091222d37b8ad00c"},
    // Columns laid out from measured widths, the callsign shrinking to fit.
    {"QSL Labels 3x10", "53b236dc4d3469a7f5669184dd93f9317513c3ed17819423b6ff94dd64d002f3"},
    {"QSL Labels 3x10", "8a2008489ee8b8d9aac0454d6670728a7eb67b27206a9fcdd08e2e5c412bb09c"},
    {"QSL Labels 3x7", "b6d012ee5e065c2a18f6d679654f9625fe68c92c480f427bd980b4f31bb5fe0b"},
    {"QSL Labels 3x7", "471b0de875952cb0bc038534f38de8761df74819660838b272b26f66c87ff999"},
    // The bureau-order layouts as set-up first laid them.
    {"QSL Labels 3x10 (bureau order)", "32f22393a48bd2f92bc0f5e0678a6e6c1e14bee879fdb336ae8edf82fd78da4b"},
    {"QSL Labels 3x10 (bureau order)", "e2fd2e929ce6254dc1d041a763c33c0c1f12a5cafb5cce38d4309faf9efa0d10"},
    {"QSL Labels 3x7 (bureau order)", "a7ecf64ea198fa035d97c9b4871ba12cbd14ece65934c0a589b54a35b5628377"},
    {"QSL Labels 3x7 (bureau order)", "1d3ceec708793950c5ea8513a0562b4390c80ea5f58f0e56cebc11c32ff66ad8"},
    // The callsign and the route whole, from the label table's companion.
    {"QSL Labels 3x10", "ab71c96c75388ea2b652a0521d47ca7a88bcbd4f773273d24bdf883991485448"},
    {"QSL Labels 3x10", "7f2a3eee3c1598b2d83e9db69783fcba9505d6fc4afa433d8d054cef6f9adba7"},
    {"QSL Labels 3x7", "02f32b7d2787954175360687c9b96f87398fe731c3f771e2a162706b240596f5"},
    {"QSL Labels 3x7", "aad14a73d69590cf1067fd29b10af8185f9ffb43c494ad3e849c9ea0f31d436e"},
    {"QSL Labels 3x10 (bureau order)", "168f1ba95c0efcf54b9a5e3a83b70204d89f76063eacd0e16a397305bd5f8526"},
    {"QSL Labels 3x10 (bureau order)", "9c9fcb4f4e8e4adf8e71470ea39b99dcdf561e46dabfad992eadd3306ea51846"},
    {"QSL Labels 3x7 (bureau order)", "673c3cdbbf8d29d6c7a4cb5209a994272c158e81e0f59be6903295bb84f2645e"},
    {"QSL Labels 3x7 (bureau order)", "c6c5ac546ea050a1b7246650b8096cb0547e4fdd2efa72e2719c22384bae5cc3"},
};


QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

TppBDEPipeline* pipelineOver(QObject* owner, const QString& directory, const char* tableName)
{
    auto* table = new engine::TTable(owner);
    table->SetDatabaseName(directory);
    table->SetTableName(QString::fromLatin1(tableName));
    table->Open();
    auto* source = new engine::TDataSource(owner);
    source->SetDataSet(table);
    auto* pipeline = new TppBDEPipeline(owner);
    pipeline->setDataSource(source);
    return pipeline;
}

}  // namespace

QStringList StoredReadyLayoutHashes(const QString& name)
{
    QStringList hashes;
    for (const StoredLayout& stored : kStoredLayouts)
        if (name == QLatin1String(stored.name))
            hashes << QLatin1String(stored.sha256);
    return hashes;
}

QStringList RenewReadyLabelReports(const QString& directory)
{
    // The layouts print from the label table's companion: it is there, in
    // its current layout, before any of them is renewed or printed.
    if (QFileInfo::exists(labels::LabelTablePath(directory)))
        labels::EnsureLabelInfoTable(directory);
    if (!QDir(directory).exists(QStringLiteral("rbFolder.db")) || !QDir(directory).exists(QStringLiteral("rbItem.DB")))
        return {};
    QObject owner;
    repository::TppRepository repository(pipelineOver(&owner, directory, "rbFolder.db"), pipelineOver(&owner, directory, "rbItem.DB"),
                             {}, {});
    int folder = -1;
    for (const repository::TppFolderRecord& f : repository.Folders())
        if (f.ParentId == repository::kRootFolderId && f.Name.compare(kQslLabelsFolder, Qt::CaseInsensitive) == 0)
            folder = f.FolderId;
    if (folder < 0)
        return {};
    QStringList renewed;
    for (const ReadyLabelReport& ready : ReadyLabelReports() + BureauLabelReports()) {
        const repository::TppItemKey key{folder, repository::kReport, ready.Name};
        if (!repository.ItemExists(key))
            continue;
        const QByteArray stored = repository.LoadTemplate(key);
        if (!StoredReadyLayoutHashes(ready.Name).contains(QString::fromLatin1(sha256(stored))))
            continue;
        TppReport report;
        BuildReadyLabelLayout(report, ready);
        const QByteArray current = repository.TemplateIsText() ? report.SaveToText() : report.SaveToBinary();
        if (current == stored)
            continue;
        repository.SaveTemplate(key, current);
        renewed << ready.Name;
    }
    return renewed;
}

}  // namespace reporting
