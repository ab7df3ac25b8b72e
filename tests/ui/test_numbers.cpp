// Numbers in both notations: a number box takes "1,5" and "1.5" alike under any locale,
// and the texts the program writes (paper list, calibration sheet) use the separator the
// boxes show.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>

#include "cardsizefields.h"
#include "calibrationsheet.h"
#include "formfixture.h"
#include "localdecimals.h"
#include "numberbox.h"
#include "testfiles.h"

namespace {
const QLocale ENGLISH(QLocale::English, QLocale::UnitedStates);
const QLocale FRENCH(QLocale::French, QLocale::France);
const QLocale GERMAN(QLocale::German, QLocale::Germany);
}  // namespace

TEST(NumberBox, TakesACommaOrAPointUnderEveryLocale) {
  const struct {
    const char* typed;
    double value;
  } cases[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"12", 12}, {"0,3", 0.3}, {"63.5", 63.5},
               {"-2,4", -2.4}};
  for (const QLocale& locale : {ENGLISH, FRENCH, GERMAN}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << locale.name().toStdString() << " " << c.typed);
      TNumberBox box;
      box.setLocale(locale);
      box.setRange(-10, 300);
      box.setDecimals(1);
      box.setValue(7);
      box.selectAll();
      QTest::keyClicks(&box, QString::fromLatin1(c.typed));
      QTest::keyClick(&box, Qt::Key_Return);
      EXPECT_DOUBLE_EQ(box.value(), c.value);
      // Shown back with the locale's separator.
      EXPECT_EQ(box.text(), locale.toString(c.value, 'f', 1));
    }
  }
}

TEST(LocaleDecimals, OnlyCommasBetweenDigitsChange) {
  EXPECT_EQ(WithLocaleDecimals("US Letter (215,9 x 279,4 mm)", ENGLISH),
            "US Letter (215.9 x 279.4 mm)");
  EXPECT_EQ(WithLocaleDecimals("US Letter (215,9 x 279,4 mm)", FRENCH),
            "US Letter (215,9 x 279,4 mm)");
  EXPECT_EQ(WithLocaleDecimals("aligné : 2,4. Zéro, puis -0,3, fin", ENGLISH),
            "aligné : 2.4. Zéro, puis -0.3, fin");
}

// Under an English locale the paper list and the number boxes both write 215.9, never a
// mix of notations; the calibration sheet is printed French, with decimal commas, as
// every text on paper is.
TEST_F(FormTest, TheListAndTheBoxesAgreeOnTheSeparatorAndPaperStaysFrench) {
  const TLocaleScope english(ENGLISH);
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->itemText(2), "US Letter (215.9 x 279.4 mm)");
  OnlyPart<TCardSizeFields>(form)->SpnWidth->setLocale(QLocale());
  OnlyPart<TCardSizeFields>(form)->SpnWidth->setValue(63.5);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnWidth->text(), "63.5");
  // Typed with a comma, it is still 1.5 more than 63.5, not 15 or 65.
  OnlyPart<TCardSizeFields>(form)->SpnWidth->selectAll();
  QTest::keyClicks(OnlyPart<TCardSizeFields>(form)->SpnWidth, "65,0");
  QTest::keyClick(OnlyPart<TCardSizeFields>(form)->SpnWidth, Qt::Key_Return);
  EXPECT_EQ(form.Project().CardWidth, 65.0);

  const QString sheet = PathOf("sheet.pdf");
  WriteCalibrationSheet(sheet, 215.9, 279.4, false);
  const QByteArray pdf = ReadBytes(sheet);
  EXPECT_TRUE(pdf.contains("US Letter \\(215,9"));
  EXPECT_TRUE(pdf.contains("-0,3."));
  EXPECT_FALSE(pdf.contains("215.9"));
  EXPECT_FALSE(pdf.contains("-0.3."));
}
