// The deck settings column: filling from the project, writing changes back, enabling,
// the paper table, templates, colours and the colour-string conversions.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cardsizefields.h"
#include "cardlistview.h"
#include "formfixture.h"
#include "paperformats.h"

namespace {

// One more card at the end of the deck, its list item made by the card list itself, and
// made current.
void AddCurrentCard(TForm1& form, const QString& path) {
  form.EditProject([&](TDeckProject& p) { p.FrontImages << path; });
  // The list is rebuilt before a row is selected, so the index count minus one names the card just
  // appended: with three cards in the deck, row 2 becomes current.
  form.RefreshAllUIFromProject();
  ListOf(form)->setCurrentRow(ListOf(form)->count() - 1);
}

// The user picks an item of the paper list (the list acts on a choice, not on a change).
void ChoosePaper(TForm1& form, int index) {
  Part<QComboBox>(form, "Format papier (export PDF)")->setCurrentIndex(index);
  // QComboBox::setCurrentIndex emits no activated signal, so the user's pick is completed by
  // emitting it by hand. Without this, the paper list's handler would not run and the project
  // would keep its old paper.
  emit Part<QComboBox>(form, "Format papier (export PDF)")->activated(index);
}

}  // namespace

// Each case changes one control, then checks four things: the project field, the dirty flag, a
// fresh preview and the " *" at the end of the title.
TEST_F(FormTest, EverySettingWritesItsFieldDirtiesAndRerendersThePreview) {
  struct Case {
    const char* name;
    std::function<void(TForm1&)> change;
    // The predicate is asserted false before the change and true after it, so a case cannot pass
    // just because its value was already there.
    std::function<bool(const TDeckProject&)> written;
  } cases[] = {
      {"width", [](TForm1& f) { OnlyPart<TCardSizeFields>(f)->SpnWidth->setValue(70); },
       [](auto& p) { return p.CardWidth == 70; }},
      {"height", [](TForm1& f) { OnlyPart<TCardSizeFields>(f)->SpnHeight->setValue(100.5); },
       [](auto& p) { return p.CardHeight == 100.5; }},
      {"radius", [](TForm1& f) { OnlyPart<TCardSizeFields>(f)->SpnRadius->setValue(4.5); },
       [](auto& p) { return p.CornerRadius == 4.5; }},
      {"shape", [](TForm1& f) { OnlyPart<TCardSizeFields>(f)->CmbShape->setCurrentIndex(3); },
       [](auto& p) { return p.CardShape == TCardShape::csHexagon; }},
      {"image fit", [](TForm1& f) { Part<QComboBox>(f, "Ajustement de l'image")->setCurrentIndex(1); },
       [](auto& p) { return p.ImageFit == TImageFit::Fill; }},
      {"numbers", [](TForm1& f) { Part<QCheckBox>(f, "Numéroter les cartes")->setChecked(true); },
       [](auto& p) { return p.ShowCardNumbers; }},
      {"number position", [](TForm1& f) { Part<QDoubleSpinBox>(f, "Position horizontale (%)")->setValue(30); },
       [](auto& p) { return p.NumberPosX == 30; }},
      {"font size", [](TForm1& f) { Part<QDoubleSpinBox>(f, "Taille de police (pt)")->setValue(20); },
       [](auto& p) { return p.NumberFontSize == 20; }},
      {"style x", [](TForm1& f) { Part<QComboBox>(f, "Style")->setCurrentIndex(1); },
       [](auto& p) { return p.NumberStyle == "x"; }},
      {"number background", [](TForm1& f) { Part<QCheckBox>(f, "Fond derrière le numéro")->setChecked(true); },
       [](auto& p) { return p.ShowNumberBg; }},
      {"A3", [](TForm1& f) { ChoosePaper(f, 1); },
       [](auto& p) { return p.PaperWidthMM == 297 && p.PaperHeightMM == 420; }},
      {"Letter", [](TForm1& f) { ChoosePaper(f, 2); },
       [](auto& p) { return p.PaperWidthMM == 215.9 && p.PaperHeightMM == 279.4; }},
      {"Legal", [](TForm1& f) { ChoosePaper(f, 3); },
       [](auto& p) { return p.PaperWidthMM == 215.9 && p.PaperHeightMM == 355.6; }},
      {"landscape", [](TForm1& f) { Part<QCheckBox>(f, "Paysage")->setChecked(true); },
       [](auto& p) { return p.PaperWidthMM == 355.6 && p.PaperHeightMM == 215.9; }},
      {"custom", [](TForm1& f) { ChoosePaper(f, 4); },
       [](auto& p) { return p.PaperWidthMM == 330 && p.PaperHeightMM == 480; }},
      {"turned cards", [](TForm1& f) { Part<QCheckBox>(f, "Remplir la feuille avec des cartes tournées")->setChecked(true); },
       [](auto& p) { return p.FillWithTurnedCards; }},
      {"short edge", [](TForm1& f) { Part<QComboBox>(f, "Retournement du verso (recto/verso)")->setCurrentIndex(1); },
       [](auto& p) { return p.FlipShortEdge; }},
      {"number text reset", [](TForm1& f) { Part<QPushButton>(f, "Réinitialiser la couleur du texte")->click(); },
       [](auto& p) { return p.NumberTextColor == "#ffffff"; }},
      {"number background reset", [](TForm1& f) { Part<QPushButton>(f, "Réinitialiser la couleur de fond")->click(); },
       [](auto& p) { return p.NumberBgColor == "#000000"; }},
  };
  TForm1& form = Form();
  // Replaces the size dialog with one that always answers 330 x 480 mm, so the "custom" case
  // (paper index 4) writes that size without showing anything.
  form.Dialogs().AskPaperSize = [](QSizeF) { return std::optional<QSizeF>(QSizeF(330, 480)); };
  AddCurrentCard(form, Image("a.png", Qt::red));
  for (const Case& c : cases) {
    // The cases share one project and run in order; this call only makes it clean again and sets
    // both number colours away from the values the reset buttons write. State carries over from
    // one case to the next: "landscape" expects Legal's 215.9 x 355.6 from the case before it,
    // turned to 355.6 x 215.9.
    ShowAsOpened(form, [&](TDeckProject& p) {
      p.NumberTextColor = "#123456";
      p.NumberBgColor = "#654321";
    });
    ASSERT_FALSE(c.written(form.Project())) << c.name << " is already there";
    // QImage::cacheKey differs for a newly made image, so an unchanged key after the change means
    // the preview was not rendered again.
    const qint64 before = form.PreviewImage(false).cacheKey();
    c.change(form);
    EXPECT_TRUE(c.written(form.Project())) << c.name;
    EXPECT_TRUE(form.Project().IsDirty) << c.name;
    EXPECT_NE(form.PreviewImage(false).cacheKey(), before) << c.name << ": preview not rendered again";
    EXPECT_TRUE(form.windowTitle().endsWith(" *")) << c.name;
  }
  // Back to the first entries of the lists.
  Part<QComboBox>(form, "Style")->setCurrentIndex(0);
  // The loop only ever chose index 1 of these two lists, so their first entries are checked here:
  // style 0 writes "x/total" and flip 0 writes false.
  EXPECT_EQ(form.Project().NumberStyle, "x/total");
  Part<QComboBox>(form, "Retournement du verso (recto/verso)")->setCurrentIndex(0);
  EXPECT_FALSE(form.Project().FlipShortEdge);
}

// Tab goes down the settings column as it reads, along each row of buttons, and reaches
// every control there (the card's shape comes after its sizes, where it is shown).
TEST_F(FormTest, TabFollowsTheSettingsColumnAsItReads) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  // Numbering is switched on because the number controls are enabled only then, and a disabled
  // control can take no focus and could not be reached.
  ShowAsOpened(form, [](TDeckProject& p) { p.ShowCardNumbers = true; });  // every control on
  form.show();
  // Keyboard focus only moves in the active window, so without this the Tab presses would change
  // nothing.
  QApplication::setActiveWindow(&form);
  QWidget* panel = Part<QWidget>(form, "SettingsPanel");
  // Maps each widget's top-left corner into the panel's coordinates, so widgets in different
  // nested layouts can be compared by place.
  const auto placeOf = [panel](const QWidget* w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
  QWidget* first = Part<QComboBox>(form, "Gabarit");
  first->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), first);
  std::vector<QWidget*> visited{first};
  // At most 100 presses, so a tab chain that never comes back to the first control still ends. The
  // walk also stops when focus leaves the panel or wraps back to the template list.
  for (int step = 0; step < 100; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (!now || !panel->isAncestorOf(now) || now == first) break;
    const QRect before = placeOf(visited.back()), here = placeOf(now);
    // Two controls share a row when their vertical spans overlap. For example, tops 10 and 12 with
    // bottoms 30 and 32 overlap, so the new control must lie further right; otherwise it must lie
    // lower down.
    const bool sameRow = here.top() < before.bottom() && before.top() < here.bottom();
    EXPECT_TRUE(sameRow ? here.left() > before.left() : here.top() > before.top())
        << now->accessibleName().toStdString() << " comes after "
        << visited.back()->accessibleName().toStdString();
    visited.push_back(now);
  }
  // Controls with a focus proxy are skipped because focus goes to the proxy instead. Every other
  // visible, enabled, tab-focusable child must have been visited.
  for (QWidget* control : panel->findChildren<QWidget*>())
    if (control->isVisibleTo(panel) && control->isEnabled() && !control->focusProxy() &&
        (control->focusPolicy() & Qt::TabFocus))
      EXPECT_NE(std::find(visited.begin(), visited.end(), control), visited.end())
          << control->metaObject()->className() << " " << control->accessibleName().toStdString()
          << " is never reached";
}

TEST_F(FormTest, FillingTheControlsNeverWritesBack) {
  TForm1& form = Form();
  TDeckProject p = form.Project();
  // QDoubleSpinBox clamps what it shows to its range, so the box reads 10 while the project must
  // still hold 0.5; a write back would show up as 10 here.
  p.CardWidth = 0.5;  // below the width box's range: the box shows 10, the project keeps 0.5
  p.CardHeight = 120;
  p.CornerRadius = 2;
  p.CardShape = TCardShape::csTombstone;
  p.ShowCardNumbers = true;
  p.NumberPosX = 25;
  p.NumberFontSize = 9;
  p.NumberStyle = "x";
  p.ShowNumberBg = true;
  p.PaperWidthMM = 215.9;
  p.PaperHeightMM = 355.6;
  p.FlipShortEdge = true;
  // A copy taken before filling, compared whole at the next check, so any field changed or a dirty
  // flag set by the controls' signals is caught.
  const TDeckProject loaded = p;

  form.ShowProject(p);
  EXPECT_TRUE(form.Project() == loaded) << "the project changed, or became dirty";
  // Filling the controls must record no undo step either.
  EXPECT_FALSE(form.UndoHistory().CanUndo());
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnWidth->value(), 10);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnHeight->value(), 120);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnRadius->value(), 2);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->CmbShape->currentIndex(), int(TCardShape::csTombstone));
  EXPECT_TRUE(Part<QCheckBox>(form, "Numéroter les cartes")->isChecked());
  EXPECT_EQ(Part<QDoubleSpinBox>(form, "Position horizontale (%)")->value(), 25);
  EXPECT_EQ(Part<QDoubleSpinBox>(form, "Taille de police (pt)")->value(), 9);
  EXPECT_EQ(Part<QComboBox>(form, "Style")->currentIndex(), 1);
  EXPECT_TRUE(Part<QCheckBox>(form, "Fond derrière le numéro")->isChecked());
  // Index 3 is Legal, 215.9 x 355.6 mm, as in the paper cases further down.
  EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->currentIndex(), 3);
  EXPECT_EQ(Part<QComboBox>(form, "Retournement du verso (recto/verso)")->currentIndex(), 1);

  // Filling them again with other values writes nothing back either.
  TDeckProject other = loaded;
  other.CardHeight = 50;
  other.FlipShortEdge = false;
  other.ShowCardNumbers = false;
  // A second fill with different values makes the controls emit again, and still nothing may be
  // written or recorded.
  form.ShowProject(other);
  EXPECT_TRUE(form.Project() == other);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnHeight->value(), 50);
  EXPECT_FALSE(form.UndoHistory().CanUndo());
  // A fresh window is clean as well.
  RecreateForm();
  // A new window fills its controls from a new project, and it must end up neither dirty nor
  // marked with " *".
  EXPECT_FALSE(Form().Project().IsDirty);
  EXPECT_EQ(Form().windowTitle(), "Quillory - Sans titre");
}

TEST_F(FormTest, EachControlIsEnabledWhenItsSettingCanBeUsed) {
  // The states a user goes through, one column each of the table below.
  enum { NoCards, OneCard, BackgroundOnly, Numbers, NumbersOnBackground, CardsRemoved, STATES };
  TForm1& form = Form();
  // The states are reached cumulatively in order, each lambda starting from where the one before
  // left off. For example, CardsRemoved clears the cards while numbering and its background are
  // still ticked.
  const std::function<void()> reach[STATES] = {
      [&] { form.RefreshAllUIFromProject(); },
      [&] { AddCurrentCard(form, Image("a.png", Qt::red)); },
      [&] { Part<QCheckBox>(form, "Fond derrière le numéro")->setChecked(true); },
      [&] {
        Part<QCheckBox>(form, "Fond derrière le numéro")->setChecked(false);
        Part<QCheckBox>(form, "Numéroter les cartes")->setChecked(true);
      },
      [&] { Part<QCheckBox>(form, "Fond derrière le numéro")->setChecked(true); },
      [&] {
        form.EditProject([&](TDeckProject& p) { p.FrontImages.clear(); });
      },
  };
  // Wraps each control in a lambda, so its enabled state is read after each state is reached
  // rather than once when the table is built.
  const auto action = [](QAction* a) { return [a] { return a->isEnabled(); }; };
  const auto widget = [](QWidget* w) { return [w] { return w->isEnabled(); }; };
  // Character k of a pattern is the expected state for state k. With "011110", a control is off
  // with no cards and again after the cards are removed.
  const char* const withCards = "011110";
  // Number controls are enabled only while numbering is ticked and cards exist, so only in the
  // Numbers and NumbersOnBackground columns.
  const char* const withNumbers = "000110";
  const char* const always = "111111";
  const struct Row {
    const char* name;
    std::function<bool()> enabled;
    const char* on;  // '1' where the control is enabled, by state
  } rows[] = {
      {"template", widget(Part<QComboBox>(form, "Gabarit")), withCards},
      {"shape", widget(OnlyPart<TCardSizeFields>(form)->CmbShape), withCards},
      {"width", widget(OnlyPart<TCardSizeFields>(form)->SpnWidth), withCards},
      {"height", widget(OnlyPart<TCardSizeFields>(form)->SpnHeight), withCards},
      {"radius", widget(OnlyPart<TCardSizeFields>(form)->SpnRadius), withCards},
      {"image fit", widget(Part<QComboBox>(form, "Ajustement de l'image")), withCards},
      {"up", widget(Part<QPushButton>(form, "Monter")), withCards},
      {"down", widget(Part<QPushButton>(form, "Descendre")), withCards},
      {"duplicate", widget(Part<QPushButton>(form, "Dupliquer")), withCards},
      {"remove", widget(Part<QPushButton>(form, "Retirer")), withCards},
      {"export", widget(Part<QPushButton>(form, "Exporter en PDF")), withCards},
      {"print preview", widget(Part<QPushButton>(form, "Aperçu avant export...")), withCards},
      {"png export", action(Command(form, "Exporter en images (PNG)...")), withCards},
      {"cut files", action(Command(form, "Exporter les lignes de coupe...")), withCards},
      {"numbers", widget(Part<QCheckBox>(form, "Numéroter les cartes")), withCards},
      {"number position", widget(Part<QDoubleSpinBox>(form, "Position horizontale (%)")), withNumbers},
      {"font size", widget(Part<QDoubleSpinBox>(form, "Taille de police (pt)")), withNumbers},
      {"number style", widget(Part<QComboBox>(form, "Style")), withNumbers},
      {"text colour", widget(Part<QPushButton>(form, "Couleur texte")), withNumbers},
      {"background", widget(Part<QCheckBox>(form, "Fond derrière le numéro")), withNumbers},
      {"background colour", widget(Part<QPushButton>(form, "Couleur fond")), "000010"},
      {"text colour reset", widget(Part<QPushButton>(form, "Réinitialiser la couleur du texte")), always},
      {"background colour reset", widget(Part<QPushButton>(form, "Réinitialiser la couleur de fond")), always},
      {"zoom colour", widget(Part<QPushButton>(form, "Choisir la couleur")), always},
      {"zoom colour reset", widget(Part<QPushButton>(form, "Réinitialiser la couleur du zoom")), always},
      {"paper", widget(Part<QComboBox>(form, "Format papier (export PDF)")), always},
      {"landscape", widget(Part<QCheckBox>(form, "Paysage")), always},
      {"flip", widget(Part<QComboBox>(form, "Retournement du verso (recto/verso)")), always},
      {"fill with turned cards", widget(Part<QCheckBox>(form, "Remplir la feuille avec des cartes tournées")), always},
      {"import back", widget(Part<QPushButton>(form, "Importer dos unique")), always},
      {"remove back", widget(Part<QPushButton>(form, "Retirer le dos")), always},
      // The selection exports say so themselves when nothing is selected.
      {"selection pdf", action(Command(form, "Exporter la sélection en PDF...")), always},
      {"selection png", action(Command(form, "Exporter la sélection en PNG...")), always},
  };
  // States must be reached in enum order, because the lambdas depend on one another.
  for (int state = 0; state < STATES; ++state) {
    reach[state]();
    for (const Row& row : rows)
      EXPECT_EQ(row.enabled(), row.on[state] == '1') << row.name << ", state " << state;
  }
}

// What a user types is kept within each box's range: a key that would take the value
// out of it is refused, and a value left too small goes back to the one before.
TEST_F(FormTest, TypedValuesStayWithinEachBoxsRange) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  const struct Case {
    const char* name;
    QDoubleSpinBox* box;
    const char* typed;
    std::function<double()> stored;
    double expected;
  } cases[] = {
      {"width", OnlyPart<TCardSizeFields>(form)->SpnWidth, "120", [&] { return form.Project().CardWidth; }, 120},
      {"width under 10 mm", OnlyPart<TCardSizeFields>(form)->SpnWidth, "5", [&] { return form.Project().CardWidth; },
       120},
      {"height over 300 mm", OnlyPart<TCardSizeFields>(form)->SpnHeight, "301",
       [&] { return form.Project().CardHeight; }, 30},
      {"radius over 50 mm", OnlyPart<TCardSizeFields>(form)->SpnRadius, "80",
       [&] { return form.Project().CornerRadius; }, 8},
      {"number position over 100 %", Part<QDoubleSpinBox>(form, "Position horizontale (%)"), "150",
       [&] { return form.Project().NumberPosX; }, 15},
      {"font size in whole points", Part<QDoubleSpinBox>(form, "Taille de police (pt)"), "12,5",
       [&] { return form.Project().NumberFontSize; }, 12},
  };
  // Numbering is ticked so the number position and font size boxes are enabled and accept typing.
  Part<QCheckBox>(form, "Numéroter les cartes")->setChecked(true);
  for (const Case& c : cases) {
    // The cases run in order on the same project. "301" keeps 30 because the final 1 would pass
    // the 300 mm maximum. "5" stays below 10 mm, so the width goes back to the 120 typed just
    // before. "12,5" keeps 12 because the comma is refused.
    TypeInto(c.box, c.typed);
    EXPECT_EQ(c.stored(), c.expected) << c.name;
  }
}

TEST_F(FormTest, ShapeDecidesWidthLabelHeightAndRadius) {
  TForm1& form = Form();
  QStringList labels;
  // Reads the shape list's captions in order, so the item index matches the TCardShape value used
  // below.
  for (int i = 0; i < OnlyPart<TCardSizeFields>(form)->CmbShape->count(); ++i)
    labels << OnlyPart<TCardSizeFields>(form)->CmbShape->itemText(i);
  EXPECT_EQ(labels, (QStringList{"Rectangle", "Carré", "Cercle", "Hexagone", "Octogone",
                                 "Triangle", "Tombstone (Arche)"}));

  // A card is needed because the shape and size controls are enabled only when the deck has cards.
  AddCurrentCard(form, Image("a.png", Qt::red));
  // Height 77 and radius 4 are values a shape change could visibly lose, so keeping them can be
  // checked for every shape.
  form.EditProject([&](TDeckProject& p) {
    p.CardHeight = 77;
    p.CornerRadius = 4;
  });
  // Backwards, so every shape is a change from the one before.
  for (int i = CARD_SHAPE_COUNT - 1; i >= 0; --i) {
    const TCardShape shape = TCardShape(i);
    SCOPED_TRACE(CardShapeLabels[i]);
    OnlyPart<TCardSizeFields>(form)->CmbShape->setCurrentIndex(i);
    EXPECT_EQ(form.Project().CardShape, shape);
    EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->LblWidth->text(), ShapeWidthCaption(shape));
    // Height is disabled for shapes with one size, and the radius box is enabled only for shapes
    // that use it.
    EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnHeight->isEnabled(), !IsEquilateral(shape));
    EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnRadius->isEnabled(), HasCornerRadius(shape));
    // A dimension the shape does not use keeps its value, in the project and the box.
    EXPECT_EQ(form.Project().CardHeight, 77);
    EXPECT_EQ(form.Project().CornerRadius, 4);
    EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnHeight->value(), 77);
    EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnRadius->value(), 4);
    EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->LblHeight->text(), "Hauteur (mm)");
  }

  // No selected shape is no change at all.
  ShowAsOpened(form, [](TDeckProject&) {});
  OnlyPart<TCardSizeFields>(form)->CmbShape->setCurrentIndex(-1);
  EXPECT_FALSE(form.Project().IsDirty);
  EXPECT_EQ(form.Project().CardShape, TCardShape::csRectangle);
}

TEST_F(FormTest, SearchFilterDisablesOnlyTheMoveButtons) {
  TForm1& form = Form();
  AddCurrentCard(form, Image("a.png", Qt::red));
  Part<QCheckBox>(form, "Numéroter les cartes")->setChecked(true);
  // Gathers the children of both panels once, so each filter text can be compared against one
  // fixed list of widgets.
  const QList<QWidget*> all =
      Part(form, "Réglages du paquet")->findChildren<QWidget*>() + Part(form, "Liste des cartes")->findChildren<QWidget*>();
  const auto enabledSet = [&] {
    QList<QWidget*> on;
    for (QWidget* w : all)
      if (w->isEnabled()) on << w;
    return on;
  };
  const QList<QWidget*> before = enabledSet();
  ASSERT_TRUE(before.contains(Part<QPushButton>(form, "Monter")));
  ASSERT_TRUE(before.contains(Part<QPushButton>(form, "Exporter en PDF")));
  ASSERT_TRUE(Command(form, "Exporter en images (PNG)...")->isEnabled());

  struct Case {
    const char* text;
    bool filtered;
  } cases[] = {{"abc", true}, {"   ", false}, {" a ", true}, {"", false}};
  for (const Case& c : cases) {
    Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText(c.text);
    // While filtering, the only change allowed is that the two move buttons turn off; the
    // comparison is in findChildren order.
    QList<QWidget*> expected = before;
    if (c.filtered) {
      expected.removeOne(Part<QPushButton>(form, "Monter"));
      expected.removeOne(Part<QPushButton>(form, "Descendre"));
    }
    EXPECT_EQ(enabledSet(), expected) << '"' << c.text << '"';
    // The PNG export is a menu action, not a panel child, so it is checked separately.
    EXPECT_TRUE(Command(form, "Exporter en images (PNG)...")->isEnabled()) << '"' << c.text << '"';
  }
}

TEST_F(FormTest, PaperListShowsTheNearestKnownFormatEitherWayRound) {
  // Decimals as a French system writes them.
  const TLocaleScope french(QLocale(QLocale::French, QLocale::France));
  struct Case {
    double width, height;
    // -1 means no known format; the list then shows "Personnalisé" with the sizes.
    int index;  // -1: no known format
    bool landscape;
    const char* shown;
  } cases[] = {
      {210, 297, 0, false, "A4 (210 x 297 mm)"},
      {210, 297.3, 0, false, "A4 (210 x 297 mm)"},
      {297.4, 419.6, 1, false, "A3 (297 x 420 mm)"},
      {420, 297, 1, true, "A3 (297 x 420 mm)"},  // A3 turned sideways
      {297, 210, 0, true, "A4 (210 x 297 mm)"},
      {216.3, 279.0, 2, false, "US Letter (215,9 x 279,4 mm)"},
      {215.9, 356.2, -1, false, "Personnalisé (215,9 x 356,2 mm)"},
      {480, 330, -1, true, "Personnalisé (480 x 330 mm)"},
  };
  TForm1& form = Form();
  for (const Case& c : cases) {
    form.EditProject([&](TDeckProject& p) {
      p.PaperWidthMM = c.width;
      p.PaperHeightMM = c.height;
    });
    EXPECT_EQ(::PaperFormatIndexFromProject(form.Project()), c.index) << c.width << " x " << c.height;
    EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->currentText(), QString::fromUtf8(c.shown)) << c.width;
    EXPECT_EQ(Part<QCheckBox>(form, "Paysage")->isChecked(), c.landscape) << c.width << " x " << c.height;
    // Showing the nearest format must leave the stored sizes as they were, so 210 x 297.3 stays
    // 297.3.
    EXPECT_EQ(form.Project().PaperWidthMM, c.width) << "showing a format does not choose it";
  }

  // Choosing A4 writes exactly A4, whatever size showed as A4 before, and keeps the
  // sheet the way round it was.
  ShowAsOpened(form, [&](TDeckProject& p) {  // as a project holding that paper opens
    p.PaperWidthMM = 209.8;
    p.PaperHeightMM = 297.2;
  });
  // Picking the A4 already shown still emits activated, so 209.8 x 297.2 becomes exactly 210 x 297
  // and the project becomes dirty.
  ChoosePaper(form, 0);  // the user picks the A4 already shown
  EXPECT_EQ(form.Project().PaperWidthMM, 210.0);
  EXPECT_EQ(form.Project().PaperHeightMM, 297.0);
  EXPECT_TRUE(form.Project().IsDirty);
  Part<QCheckBox>(form, "Paysage")->setChecked(true);
  // With landscape ticked, choosing A3 writes it turned: 420 wide by 297 high.
  ChoosePaper(form, 1);
  EXPECT_EQ(form.Project().PaperWidthMM, 420.0);
  EXPECT_EQ(form.Project().PaperHeightMM, 297.0);

  // A cancelled custom size changes nothing and shows the paper in use again.
  form.Dialogs().AskPaperSize = [](QSizeF) { return std::optional<QSizeF>(); };
  ChoosePaper(form, 4);
  EXPECT_EQ(form.Project().PaperWidthMM, 420.0);
  // Index 1 is the A3 in use, shown again after the cancelled custom choice.
  EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->currentIndex(), 1);
}

TEST_F(FormTest, ChoosingATemplateAppliesItsSizeAndShape) {
  // The templates folder is the process's; later tests must not see these.
  struct RemoveTemplates {
    // The destructor runs even when an ASSERT returns early from the body, so the folder is
    // removed on every path out of the function.
    ~RemoveTemplates() { QDir("gabarits").removeRecursively(); }
  } cleanup;
  QDir().mkpath("gabarits");
  SaveTemplateToFolder("Mini", TCardShape::csRectangle, 44, 68, 2, "gabarits");
  SaveTemplateToFolder("Tarot Hexa", TCardShape::csHexagon, 70, 120, 1, "gabarits");
  TForm1& form = Form();
  const auto items = [&] {
    QStringList names;
    for (int i = 0; i < Part<QComboBox>(form, "Gabarit")->count(); ++i) names << Part<QComboBox>(form, "Gabarit")->itemText(i);
    return names;
  };
  // The built-in default is offered beside the folder's own, and is the new project's.
  ASSERT_EQ(items(), (QStringList{"Mini", "Poker Standard", "Tarot Hexa"}));
  EXPECT_EQ(Part<QComboBox>(form, "Gabarit")->currentText(), "Poker Standard");
  EXPECT_FALSE(form.Project().IsDirty);

  // The template list is enabled only with cards, so a card is added before choosing one.
  AddCurrentCard(form, Image("a.png", Qt::red));
  Part<QComboBox>(form, "Gabarit")->setCurrentIndex(2);
  const TDeckProject& p = form.Project();
  EXPECT_EQ(p.TemplateName, "Tarot Hexa");
  EXPECT_EQ(p.CardShape, TCardShape::csHexagon);
  EXPECT_EQ(p.CardWidth, 70);
  EXPECT_EQ(p.CardHeight, 120);
  EXPECT_EQ(p.CornerRadius, 1);
  EXPECT_TRUE(p.IsDirty);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnWidth->value(), 70);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->CmbShape->currentIndex(), int(TCardShape::csHexagon));
  // The hexagon is a one-size shape, so its height box is disabled.
  EXPECT_FALSE(OnlyPart<TCardSizeFields>(form)->SpnHeight->isEnabled());
  EXPECT_EQ(form.PreviewImage(false).size(), QSize(320, 549));

  // A size or shape that is no longer the template's shows "Personnalisé"; the project
  // keeps the template's name, and choosing "Personnalisé" changes nothing.
  const struct {
    const char* what;
    std::function<void()> change;
    QString shown;
  } edits[] = {
      {"wider", [&] { OnlyPart<TCardSizeFields>(form)->SpnWidth->setValue(72); }, "Personnalisé"},
      {"back to its width", [&] { OnlyPart<TCardSizeFields>(form)->SpnWidth->setValue(70); }, "Tarot Hexa"},
      {"another shape", [&] { OnlyPart<TCardSizeFields>(form)->CmbShape->setCurrentIndex(0); }, "Personnalisé"},
      {"its shape again",
       [&] { OnlyPart<TCardSizeFields>(form)->CmbShape->setCurrentIndex(int(TCardShape::csHexagon)); },
       "Tarot Hexa"},
  };
  // The edits run in order, each starting from the one before. "Personnalisé" must appear in the
  // list only while it is the shown entry, and the project's template name never changes.
  for (const auto& e : edits) {
    e.change();
    EXPECT_EQ(Part<QComboBox>(form, "Gabarit")->currentText(), e.shown) << e.what;
    EXPECT_EQ(items().count("Personnalisé"), e.shown == "Personnalisé" ? 1 : 0) << e.what;
    EXPECT_EQ(p.TemplateName, "Tarot Hexa") << e.what;
  }
  OnlyPart<TCardSizeFields>(form)->SpnWidth->setValue(72);
  // Choosing "Personnalisé" must keep the 72 mm width and the template name, so the choice writes
  // nothing.
  Part<QComboBox>(form, "Gabarit")->setCurrentIndex(Part<QComboBox>(form, "Gabarit")->findText("Personnalisé"));
  EXPECT_EQ(p.CardWidth, 72);
  EXPECT_EQ(p.TemplateName, "Tarot Hexa");

  // Refilling selects the project's template, whatever its letter case, when the card
  // still matches it.
  OnlyPart<TCardSizeFields>(form)->SpnWidth->setValue(70);
  // The stored name differs from the list item only by letter case, and the 70 mm width matches
  // the template again, so the list must select "Tarot Hexa".
  form.EditProject([&](TDeckProject& p) { p.TemplateName = "tarot hexa"; });
  EXPECT_EQ(Part<QComboBox>(form, "Gabarit")->currentText(), "Tarot Hexa");
  EXPECT_EQ(form.Project().CardWidth, 70);
}

TEST_F(FormTest, ColourButtonsAskTheDialogAndStoreUpperCase) {
  struct Case {
    const char* name;
    const char* button;
    // A pointer to member lets one loop set and read a different colour field for each button.
    QString TDeckProject::*field;
    bool rerenders;
  } cases[] = {
      {"number text", "Couleur texte", &TDeckProject::NumberTextColor, true},
      {"number background", "Couleur fond", &TDeckProject::NumberBgColor, true},
      {"hover frame", "Choisir la couleur", &TDeckProject::HoverZoomColor, false},
  };
  TForm1& form = Form();
  AddCurrentCard(form, Image("a.png", Qt::red));
  Part<QCheckBox>(form, "Numéroter les cartes")->setChecked(true);
  Part<QCheckBox>(form, "Fond derrière le numéro")->setChecked(true);
  QColor offered;
  for (const Case& c : cases) {
    // Starts each case clean, with a lower-case colour, so the check after choosing shows it
    // stored in upper case.
    ShowAsOpened(form, [&](TDeckProject& p) { p.*c.field = "#2563eb"; });
    const qint64 before = form.PreviewImage(false).cacheKey();
    // The first click is answered with a cancel, the second with white.
    FColourAnswers = {std::nullopt, QColor(Qt::white)};
    // Wraps the scripted picker to record the colour it is offered. It is put back at the end of
    // the case, so the next case wraps the scripted picker itself and not this wrapper.
    const auto script = form.Dialogs().PickColor;
    form.Dialogs().PickColor = [&](QColor initial) {
      offered = initial;
      return script(initial);
    };

    QPushButton* button = Part<QPushButton>(form, c.button);
    button->click();  // cancelled
    // The colour offered is the stored "#2563eb" read as RGB.
    EXPECT_EQ(offered, QColor(0x25, 0x63, 0xeb)) << c.name;
    EXPECT_EQ(form.Project().*c.field, "#2563eb") << c.name;
    EXPECT_FALSE(form.Project().IsDirty) << c.name;
    EXPECT_EQ(form.PreviewImage(false).cacheKey(), before) << c.name;

    button->click();  // white chosen
    EXPECT_EQ(form.Project().*c.field, "#FFFFFF") << c.name;
    EXPECT_TRUE(form.Project().IsDirty) << c.name;
    // Only the number colours appear in the preview; the hover frame colour changes the project
    // without a new render.
    EXPECT_EQ(form.PreviewImage(false).cacheKey() != before, c.rerenders) << c.name;
    EXPECT_EQ(form.windowTitle(), "Quillory - Sans titre *") << c.name;
    form.Dialogs().PickColor = script;
  }
}

TEST_F(FormTest, HoverColourResetDirtiesWithoutRendering) {
  TForm1& form = Form();
  AddCurrentCard(form, Image("a.png", Qt::red));
  // Sets a colour away from the default, so the reset is a real change.
  form.EditProject([&](TDeckProject& p) { p.HoverZoomColor = "#FFFFFF"; });
  const qint64 before = form.PreviewImage(false).cacheKey();
  Part<QPushButton>(form, "Réinitialiser la couleur du zoom")->click();
  // The reset value is lower case, unlike a colour chosen in the dialog, which is stored in upper
  // case.
  EXPECT_EQ(form.Project().HoverZoomColor, "#2563eb");
  EXPECT_TRUE(form.Project().IsDirty);
  EXPECT_EQ(form.PreviewImage(false).cacheKey(), before);
}

TEST(ColourStrings, HexToTColorReadsLikeTheCardRenderer) {
  struct Case {
    const char* hex;
    QColor colour;
  } cases[] = {
      {"#2563eb", {0x25, 0x63, 0xeb}},
      {"2563EB", {0x25, 0x63, 0xeb}},
      {"#12345678", {0x12, 0x34, 0x56}},
      {"#fff", {0, 0, 0}},
      {"", {0, 0, 0}},
      {"#", {0, 0, 0}},
      {"#zz3456", {0, 0x34, 0x56}},
      {"#12 456", {0x12, 0, 0x56}},
      {"##123456", {0, 0x23, 0x45}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexToTColor(c.hex), c.colour) << c.hex;
    // Alpha is 255 for every case, including the eight-digit one.
    EXPECT_EQ(HexToTColor(c.hex).alpha(), 255) << c.hex;
  }
}

TEST(ColourStrings, TColorToHexStrWritesUpperCaseAndRoundTrips) {
  EXPECT_EQ(TColorToHexStr(Qt::red), "#FF0000");
  EXPECT_EQ(TColorToHexStr(QColor(1, 2, 171)), "#0102AB");
  // A colour made in HSV is written with its RGB components, so hue 0 at full saturation and value
  // gives #FF0000.
  EXPECT_EQ(TColorToHexStr(QColor::fromHsv(0, 255, 255)), "#FF0000")
      << "any colour model comes out as RGB";
  // Reading a lower-case string and writing it back gives the same digits in upper case.
  EXPECT_EQ(TColorToHexStr(HexToTColor("#2563eb")), "#2563EB");
}
