// A one-band report over a small in-memory pipeline, and helpers to render
// draw commands and read the pages the engine makes.
#pragma once

#include "report/draw/page.h"
#include "report/model/band.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace fixture {

// Records of named fields, every value a text.
class ListPipeline : public TppDataPipeline {
public:
    ListPipeline(QStringList fields, QList<QStringList> records)
        : m_fields(std::move(fields)), m_records(std::move(records)) {}

    void Open() override { m_active = true; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    void First() override { m_at = 0; }
    void Next() override { if (m_at < m_records.size()) ++m_at; }
    bool Eof() const override { return m_at >= m_records.size(); }
    bool Bof() const override { return m_at == 0; }
    int RecordCount() const override { return int(m_records.size()); }
    QStringList FieldNames() const override { return m_fields; }
    QString GetFieldAsString(const QString& fieldName) const override;
    model::TppDataType GetFieldDataType(const QString& fieldName) const override;

private:
    QStringList m_fields;
    QList<QStringList> m_records;
    qsizetype m_at = 0;
    bool m_active = false;
};

// A Letter report of one detail band, 30 mm tall, with 10 mm margins.
struct Report {
    Report();
    TppReport report;
    TppDetailBand* detail;
};

inline constexpr int kMargin = 10000;

template <class T> T* place(TppComponent* holder, const QString& name, int left, int top, int width, int height)
{
    auto* element = new T;
    element->setName(name);
    element->setmmLeft(left);
    element->setmmTop(top);
    element->setmmWidth(width);
    element->setmmHeight(height);
    holder->AddChild(element);
    return element;
}

// Every page the report makes.
std::vector<std::unique_ptr<TppPage>> generate(TppReport& report);

// The commands of one page a component made, in page order.
template <class T = TppDrawCommand> QList<T*> commandsOf(const TppPage& page, const QObject* component)
{
    QList<T*> out;
    for (TppDrawCommand* c : page.drawCommands())
        if (c->Component() == component)
            if (T* t = qobject_cast<T*>(c))
                out.append(t);
    return out;
}

// A white image of the command's page area (paper of the given size) with
// the command drawn at `dpi`.
QImage renderCommand(const TppDrawCommand& command, int paperWidth, int paperHeight, double dpi);

// Whether the pixel under a device point is dark.
bool darkAt(const QImage& image, QPointF point);

// A temporary file name that is removed with the object.
class TempPdf {
public:
    TempPdf();
    ~TempPdf();
    QString path() const { return m_path; }

private:
    QString m_path;
};

// The report printed to a PDF file through the PDF device, or through the
// printer device with a printer that writes the file (no calibration).
enum class Device { Pdf, Printer };
void printTo(Device device, TppReport& report, const QString& pdf);
const char* deviceName(Device device);

// The first page of a PDF as pdftoppm rasterises it.
QImage rasterisePdf(const QString& pdf, int dpi);

}  // namespace fixture
