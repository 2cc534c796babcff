// The data dictionary: the table and field lists (kept in repository tables)
// through which the query tools name tables and fields for the user: its
// configured settings, the check of its pipelines and the reading of its lists.
#pragma once

#include "report/model/component.h"
#include "report/model/pipeline.h"
#include "report/model/types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class TppDataPipeline;

namespace dictionary {

// The names of the table list's fields.
struct TppDictionaryTableFieldNames {
    QString TableName = QStringLiteral("TableName");
    QString TableAlias = QStringLiteral("TableAlias");
};

// The names of the field list's fields.
struct TppDictionaryFieldFieldNames {
    QString AutoSearch = QStringLiteral("AutoSearch");
    QString DataType = QStringLiteral("DataType");
    QString FieldName = QStringLiteral("FieldName");
    QString FieldAlias = QStringLiteral("FieldAlias");
    QString Mandatory = QStringLiteral("Mandatory");
    QString Searchable = QStringLiteral("Searchable");
    QString Selectable = QStringLiteral("Selectable");
    QString Sortable = QStringLiteral("Sortable");
    QString TableName = QStringLiteral("TableName");
};

// The names of the join list's fields.
struct TppDictionaryJoinFieldNames {
    QString TableName1 = QStringLiteral("TableName1");
    QString TableName2 = QStringLiteral("TableName2");
    QString JoinType = QStringLiteral("JoinType");
    QString FieldNames1 = QStringLiteral("FieldNames1");
    QString FieldNames2 = QStringLiteral("FieldNames2");
    QString Operators = QStringLiteral("Operators");
};

// Which database and session a tool that builds the lists would use.
struct TppDictionaryBuilderSettings {
    QString DatabaseName;
    QString SessionType = QStringLiteral("BDESession");
};

// One record of the table list.
struct TppDictionaryTable {
    QString TableName;
    QString TableAlias;
};

// One record of the field list, as the query tools see the field.
struct TppDictionaryField {
    QString TableName;
    QString FieldName;
    QString FieldAlias;
    bool Selectable = false;
    bool Searchable = false;
    bool Sortable = false;
    bool AutoSearch = false;
    bool Mandatory = false;
    std::optional<model::TppDataType> DataType;  // unset for an empty or unknown name
};

}  // namespace dictionary

class TppDataDictionary : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool AllowManualJoins READ AllowManualJoins WRITE setAllowManualJoins)
    Q_PROPERTY(bool UseTableOwnerName READ UseTableOwnerName WRITE setUseTableOwnerName)
    Q_PROPERTY(bool ValidateTableNames READ ValidateTableNames WRITE setValidateTableNames)
    Q_PROPERTY(bool ValidateFieldNames READ ValidateFieldNames WRITE setValidateFieldNames)

public:
    Q_INVOKABLE explicit TppDataDictionary(QObject* owner = nullptr);

    TppDataPipeline* TablePipeline() const { return m_tablePipeline; }
    void setTablePipeline(TppDataPipeline* p) { m_tablePipeline = p; }
    TppDataPipeline* FieldPipeline() const { return m_fieldPipeline; }
    void setFieldPipeline(TppDataPipeline* p) { m_fieldPipeline = p; }
    TppDataPipeline* JoinPipeline() const { return m_joinPipeline; }
    void setJoinPipeline(TppDataPipeline* p) { m_joinPipeline = p; }
    // Joins are read only when a join pipeline is assigned.
    bool AutoJoin() const { return m_joinPipeline != nullptr; }

    dictionary::TppDictionaryTableFieldNames& TableFieldNames() { return m_tableFieldNames; }
    dictionary::TppDictionaryFieldFieldNames& FieldFieldNames() { return m_fieldFieldNames; }
    dictionary::TppDictionaryJoinFieldNames& JoinFieldNames() { return m_joinFieldNames; }
    dictionary::TppDictionaryBuilderSettings& BuilderSettings() { return m_builderSettings; }

    bool AllowManualJoins() const { return m_allowManualJoins; }
    void setAllowManualJoins(bool v) { m_allowManualJoins = v; }
    bool UseTableOwnerName() const { return m_useTableOwnerName; }
    void setUseTableOwnerName(bool v) { m_useTableOwnerName = v; }
    bool ValidateTableNames() const { return m_validateTableNames; }
    void setValidateTableNames(bool v) { m_validateTableNames = v; }
    bool ValidateFieldNames() const { return m_validateFieldNames; }
    void setValidateFieldNames(bool v) { m_validateFieldNames = v; }

    // The table and field pipelines (and the join pipeline when one is
    // assigned) are set, open and carry the configured fields. Answers the
    // first failure's text, empty when all pass.
    QString CheckSettings() const;

    // The table list, in the table pipeline's order.
    QList<dictionary::TppDictionaryTable> Tables() const;
    // The records of the field list whose TableName matches (letter case
    // ignored), in the field pipeline's order.
    QList<dictionary::TppDictionaryField> FieldsOf(const QString& tableName) const;
    // The alias shown for a table or a field; empty when the list has none.
    QString TableAlias(const QString& tableName) const;

    // A stored flag: true when it is text beginning with "T" or "t".
    static bool FlagValue(const QVariant& stored);
    // A data type name ("dtString", "DTMEMO", ...), letter case ignored;
    // unset when empty or not a known name.
    static std::optional<model::TppDataType> DataTypeFromName(const QString& name);

private:
    QPointer<TppDataPipeline> m_tablePipeline;
    QPointer<TppDataPipeline> m_fieldPipeline;
    QPointer<TppDataPipeline> m_joinPipeline;
    dictionary::TppDictionaryTableFieldNames m_tableFieldNames;
    dictionary::TppDictionaryFieldFieldNames m_fieldFieldNames;
    dictionary::TppDictionaryJoinFieldNames m_joinFieldNames;
    dictionary::TppDictionaryBuilderSettings m_builderSettings;
    bool m_allowManualJoins = false;
    bool m_useTableOwnerName = false;
    bool m_validateTableNames = true;
    bool m_validateFieldNames = true;
};
