/*
 * Shows message boxes and the file open dialog with Qt widgets, converting between the program's
 * byte strings and QString at the boundary through Q and S. OpenFile builds its dialog with
 * MakeOpenDialog, which translates the filter through QtFilter.
 */
#include "platform/qt/qt_dialogs.h"

#include "platform/files.h"
#include "platform/text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

QString Q(const std::string& s)
{
    const std::u16string u = text::ToUnicode(s);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string S(const QString& s)
{
    return text::FromUnicode(s.toStdU16String());
}

namespace dlg {

// Blocks until the box is closed. With no active window the parent is null and the box stands
// alone.
void QtDialogs::MessageBox(BoxKind kind, const std::string& title, const std::string& text)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case BoxKind::Information: icon = QMessageBox::Information; break;
    case BoxKind::Confirmation: icon = QMessageBox::Question; break;
    case BoxKind::Warning: icon = QMessageBox::Warning; break;
    case BoxKind::Error: icon = QMessageBox::Critical; break;
    }
    QMessageBox box(icon, Q(title), Q(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// Takes the parts in pairs: "Pictures|*.png;*.bmp" becomes "Pictures (*.png *.bmp)". A last name
// without patterns is dropped, and an empty filter gives an empty result.
QString QtFilter(const std::string& filter)
{
    QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        // Avoids showing the patterns twice: "Pictures (*.png)|*.png" stays "Pictures (*.png)".
        if (name == patterns || name.endsWith("(" + patterns + ")"))
            out << name;
        else
            out << name + " (" + patterns + ")";
    }
    return out.join(";;");
}

std::unique_ptr<QFileDialog> MakeOpenDialog(const std::string& filter, const std::string& initialDir,
                                            QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), Q(files::Slashed(initialDir)), QtFilter(filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

// Gives nullopt when the user cancels; EnterFolderOf is then not called, so only an accepted
// choice reaches it.
std::optional<std::string> QtDialogs::OpenFile(const std::string& filter, const std::string& initialDir)
{
    const auto dialog = MakeOpenDialog(filter, initialDir, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const std::string chosen = S(dialog->selectedFiles().constFirst());
    EnterFolderOf(chosen);
    return chosen;
}

} // namespace dlg
