// The File menu: through the host for the repository, the text form for
// files, and the report engine for printing.
#include "window/designerwindow.h"

#include "window/datasettingsdialog.h"

#include "core/bands.h"
#include "core/document.h"

#include "report/designer/designer.h"
#include "report/devices/previewwindow.h"
#include "report/output/print.h"
#include "report/model/autosearch.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include "report/labelstock/labelpage.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTabWidget>

namespace designer {

void TppDesignerWindow::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addAction(file, QStringLiteral("actionNew"), tr("&New"), QKeySequence::New, [this] { NewReport(); });
    addAction(file, QStringLiteral("actionNewLabelReport"), tr("New &Label Report..."), {},
              [this] { NewLabelReport(); });
    addAction(file, QStringLiteral("actionOpen"), tr("&Open..."), QKeySequence::Open, [this] { OpenReport(); });
    addAction(file, QStringLiteral("actionSave"), tr("&Save"), QKeySequence::Save, [this] { Save(); });
    addAction(file, QStringLiteral("actionSaveAs"), tr("Save &As..."), QKeySequence::SaveAs, [this] { SaveAs(); });
    file->addSeparator();
    addAction(file, QStringLiteral("actionSaveToFile"), tr("Save to &File..."), {}, [this] { SaveToFile(); });
    addAction(file, QStringLiteral("actionLoadFromFile"), tr("&Load from File..."), {}, [this] { LoadFromFile(); });
    // Decided once, when the menu is built. Without permission the action does not exist, and
    // Action("actionDataSettings") returns null.
    if (m_designer.AllowDataSettingsChange()) {
        addAction(file, QStringLiteral("actionDataSettings"), tr("&Data Settings..."), {}, [this] {
            // The run's settings change; what is configured stays for the next run.
            TppDataSettingsDialog dialog(*m_designer.RunDataSettings(),
                                         TppDataSettingsDialog::DictionariesFor(m_designer), this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            // The dialog's values go onto a copy of the run's settings, which is then set as a
            // whole. Cancelling leaves the current settings alone.
            TppDataSettings changed;
            changed.Assign(*m_designer.RunDataSettings());
            dialog.Apply(changed);
            m_designer.SetRunDataSettings(changed);
        });
    }
    file->addSeparator();
    addAction(file, QStringLiteral("actionPageSetup"), tr("Page Set&up..."), {}, [this] { EditPageSetup(); });
    addAction(file, QStringLiteral("actionPrint"), tr("&Print..."), QKeySequence::Print,
              [this] {
                  // The auto-search values first, then, for a label report,
                  // the first label of a partly used sheet.
                  try {
                      const TppAutoSearchAnswer answer(m_report);
                      // The order matters: if the auto-search values are refused, the start label
                      // is not asked for and nothing is printed. An exception is caught here and
                      // shown, because it must not escape into Qt's event loop.
                      if (answer.Accepted() && labelstock::AskStartLabel(m_report, this))
                          output::printToPrinter(m_report, this);
                  } catch (const std::exception& e) {
                      reportError(QString::fromUtf8(e.what()));
                  }
              });
    addAction(file, QStringLiteral("actionPrintPreview"), tr("Print Pre&view"), {},
              [this] { Tabs().setCurrentWidget(&Preview()); });
    file->addSeparator();
    addAction(file, QStringLiteral("actionClose"), tr("&Close"), QKeySequence::Close, [this] { close(); });
}

// Chooses where the report goes. With a host, a stored report is saved through it and one not yet
// stored goes to SaveAs. Without a host, the template saves itself if it lives in a database or
// has a file name; otherwise SaveToFile asks for a name.
bool TppDesignerWindow::Save()
{
    try {
        if (TppDesignerHost* host = m_designer.Host()) {
            // SaveAs marks the document and updates the title itself, so its result is returned
            // directly.
            if (!host->ReportStored())
                return SaveAs();
            host->SaveReport(m_report);
        } else if (m_report.Template()->SaveTo() == model::stDatabase ||
                   !m_report.Template()->FileName().isEmpty()) {
            m_report.Template()->Save();
        } else {
            return SaveToFile();
        }
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
        return false;
    }
    // Reached when a save returned without throwing, so a failed save leaves the document marked
    // as changed.
    m_document->MarkSaved();
    UpdateTitle();
    return true;
}

bool TppDesignerWindow::SaveAs()
{
    TppDesignerHost* host = m_designer.Host();
    if (!host)
        return SaveToFile();
    try {
        // False from the host ends the command with the document still marked as changed and no
        // message shown.
        if (!host->SaveReportAs(m_report, this))
            return false;
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
        return false;
    }
    m_document->MarkSaved();
    UpdateTitle();
    return true;
}

bool TppDesignerWindow::SaveToFile(const QString& given)
{
    // A name passed in wins, and the prompt is used just for an empty one. With neither a name nor
    // a prompt, the name stays empty and the method returns false without a message.
    const QString name = given.isEmpty() && m_prompts.SaveFileName ? m_prompts.SaveFileName(this) : given;
    if (name.isEmpty())
        return false;
    QSaveFile out(name);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure at any
    // of the three steps leaves an existing file as it was. The checks run in this order and stop
    // at the first failure.
    if (!out.open(QIODevice::WriteOnly) || out.write(m_report.SaveToText()) < 0 || !out.commit()) {
        reportError(tr("Cannot write %1: %2").arg(name, out.errorString()));
        return false;
    }
    // The layout is stored now, though not where the report keeps it.
    if (!m_designer.Host() && m_report.Template()->SaveTo() == model::stFile)
        m_document->MarkSaved();
    return true;
}

bool TppDesignerWindow::LoadFromFile(const QString& given)
{
    // Asked before the file prompt, so a user who cancels here never gets to choose a file.
    if (!ConfirmDiscard())
        return false;
    const QString name = given.isEmpty() && m_prompts.OpenFileName ? m_prompts.OpenFileName(this) : given;
    if (name.isEmpty())
        return false;
    QFile in(name);
    if (!in.open(QIODevice::ReadOnly)) {
        reportError(tr("Cannot read %1: %2").arg(name, in.errorString()));
        return false;
    }
    try {
        // The model keeps the layout it had when the template is refused.
        m_report.LoadFromBytes(in.readAll());
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Replaces the layout with the host's new report, or with an empty one when there is no host.
// Nothing is touched until the user has agreed to give up the current one.
void TppDesignerWindow::NewReport()
{
    if (!ConfirmDiscard())
        return;
    if (TppDesignerHost* host = m_designer.Host())
        host->NewReport(m_report);
    else
        m_report.ClearLayout();
    designer::EnsureDesignBands(m_report);
    // The steps on the stack were made on the layout just replaced, so undoing them would make no
    // sense. Clearing also leaves the stack in its clean state.
    m_document->UndoStack().clear();
    UpdateTitle();
}

// Asks all its questions first: whether to discard, which stock, and what the fill needs.
// Cancelling any of them leaves the current report untouched.
void TppDesignerWindow::NewLabelReport()
{
    if (!ConfirmDiscard())
        return;
    const std::optional<labelstock::TppLabelStock> stock = labelstock::ChooseStock(this);
    if (!stock)
        return;
    // The result is a function to be run later; an empty one means there is nothing to apply.
    const labelstock::LabelFill fill = labelstock::PrepareLabelReport(*stock, this);
    if (!fill)
        return;
    if (TppDesignerHost* host = m_designer.Host())
        host->NewReport(m_report);
    else
        m_report.ClearLayout();
    // Must follow the reset above, which would otherwise wipe out the label page. The design bands
    // are ensured after it, on the page as filled.
    fill(m_report);
    designer::EnsureDesignBands(m_report);
    m_document->UndoStack().clear();
    UpdateTitle();
}

void TppDesignerWindow::OpenReport()
{
    TppDesignerHost* host = m_designer.Host();
    if (!host) {
        // LoadFromFile asks about unsaved changes itself, so this branch comes before the question
        // below; the user would otherwise be asked twice.
        LoadFromFile();
        return;
    }
    if (!ConfirmDiscard())
        return;
    try {
        host->OpenReport(m_report, this);
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
    // Runs after a failed open as well.
    UpdateTitle();
}

}  // namespace designer
