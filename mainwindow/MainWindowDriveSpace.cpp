// The drive-space panel and the window caption after the current target.
#include <QLabel>

#include "localisation/TextCatalog.h"
#include "mainwindow/DriveSpace.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TargetComboBox.h"
#include "mainwindow/TreeGridViewCalls.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::UpdateDriveInfo() {
  const TScanTarget* target = SelectedTarget();
  if (!target) {
    // Clearing the views under a scan or a load would free nodes still in use.
    if (!Busy()) {
      ClearRows(*vst);
      Treemap().Reset();
      ClearRows(*vstFiles);
      DoFormLocalisation(false);
    }
    setWindowTitle(QStringLiteral("Veltrum"));
    return;
  }
  const bool isDrive = scan::IsDriveType(target->Type);
  if (results_.Loaded.empty() && !results_.UnloadedDriveSpace && isDrive) {
    results_.UnloadedDriveSpace = GetDiskSizeInfo(target->RootPath, true);
  }
  const QString notAvailable = T("n/a");
  const auto format = [this](std::uint64_t bytes) { return FormatSize(bytes); };
  const TDriveSpaceTexts texts = DriveSpaceTexts(results_.ShownSizes(), notAvailable, format);
  lblDriveSerial->setText(texts.Location);
  setWindowTitle(texts.Location + QStringLiteral(" - Veltrum"));
  lblTotalSpace->setText(texts.Total);
  lblSpaceUsed->setText(texts.Used);
  lblSpaceFree->setText(texts.Free);
  lblSpaceUsedPerc->setText(texts.UsedPercent);
  lblSpaceFreePerc->setText(texts.FreePercent);
  // An entry that asks for its target shows the target it stood for.
  cbDrive->SetShownTarget(AsksForTarget(target->Type) ? results_.CurrentDrive : QString());
  const TTargetKind& kind = TargetKindOf(target->Type);
  switch (kind.Panel) {
    case TPanelLook::Place:
      lblDriveSerial->setText(results_.CurrentDrive);
      lblDrive->setText(T("<Folder>"));
      break;
    case TPanelLook::Listing:
      lblDriveSerial->setText(results_.CurrentDrive);
      lblDrive->setText(QStringLiteral("<%1>").arg(T(kind.PanelName)));
      lblTotalSpace->setText(notAvailable);
      lblSpaceUsed->setText(notAvailable);
      lblSpaceFree->setText(notAvailable);
      lblSpaceUsedPerc->clear();
      lblSpaceFreePerc->clear();
      if (const scan::PMFT_RECORD root = results_.RootRecord())
        lblSpaceUsed->setText(
            formatting::AsLowerBound(format(scan::SubtreeTotal(*root, true)), scan::TotalsAreLowerBound(*root)));
      break;
    case TPanelLook::Multiple:
      lblDrive->setText(QStringLiteral("<%1>").arg(T(kind.PanelName)));
      break;
    case TPanelLook::HandedOver:
      lblDrive->setText(target->Text.section(QLatin1Char(']'), 0, 0) + QLatin1Char(']'));
      lblDriveSerial->setText(QString::fromStdString(target->RootPath));
      break;
    case TPanelLook::Drive:
      lblDrive->setText(QStringLiteral("[%1]").arg(QString::fromStdString(target->RootPath)));
      lblDriveSerial->setText(target->Text.section(QStringLiteral("] "), 1));
      break;
  }
}

}  // namespace veltrum::mainwindow
