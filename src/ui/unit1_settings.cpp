// Placeholder while this part of the window is being written.
#include "unit1.h"
void TForm1::PopulateTemplateCombo() {}
void TForm1::PopulateShapeCombo() {}
void TForm1::SyncSettingsUI() {}
void TForm1::ApplyShapeUIState(TCardShape shape) {}
void TForm1::RefreshControlsEnabled() {}
void TForm1::RefreshNumberingControlsEnabled() {}
// {} is 0 for int, so index 0 comes back whatever the project holds.
int TForm1::PaperFormatIndexFromProject() const { return {};}
void TForm1::CmbTemplateChange() {}
void TForm1::CmbShapeChange() {}
void TForm1::SpnWidthChange() {}
void TForm1::SpnHeightChange() {}
void TForm1::SpnRadiusChange() {}
void TForm1::CkNumbersChange() {}
void TForm1::SpnNumPosXChange() {}
void TForm1::SpnNumFontSizeChange() {}
void TForm1::CmbNumStyleChange() {}
void TForm1::CkNumBgChange() {}
void TForm1::BtnNumTextColorClick() {}
void TForm1::BtnNumBgColorClick() {}
void TForm1::BtnNumTextColorResetClick() {}
void TForm1::BtnNumBgColorResetClick() {}
void TForm1::BtnZoomColorClick() {}
void TForm1::BtnZoomColorResetClick() {}
void TForm1::CmbPaperFormatChange() {}
void TForm1::CmbFlipModeChange() {}
// A default-constructed QColor is invalid (isValid() is false), whatever the text.
QColor HexToTColor(const QString&) { return {}; }
// Gives an empty string for every colour.
QString TColorToHexStr(const QColor&) { return {}; }
