/*
 * Builds the Adjust page on top of ImpressionismPanel's, adding the stroke direction segment and a
 * direction row whose pad writes to the layer's direction and puckDistance. Both pointers stay
 * null until build makes the row, so refreshing and the visibility rules test them first. The row
 * appears only while the layer's style is Directional.
 */
#include "effects/family/PetalStrokeEffectPanel.h"

#include "effects/family/PetalStrokeEffect.h"
#include "widgets/controls/DirectionRow.h"
#include "widgets/controls/SxOffsetControl.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/tabs/SxMainTabComponent.h"

PetalStrokeEffectPanel::PetalStrokeEffectPanel (PetalStrokeEffect& owner) : ImpressionismPanel (owner), petal (owner) {}

void PetalStrokeEffectPanel::build (SxMainTabComponent& firstPage)
{
    // Pinned before the base page is built, so a row that reads the shadow tuning starts from the
    // fixed values.
    MacchiaSettingsTable::pinShadowTuning (petal.getMacchiaSettings());
    ImpressionismPanel::build (firstPage);

    directionSegment = makeSegment ("strokeDirectionSegment", "Stroke Direction", petal.strokeDirectionStyle,
                                    { "Dynamic", "Directional" });
    page->addControl (directionSegment, false);
    page->setSpaceBefore (directionSegment, 0);
    page->setSpaceAfter (directionSegment, 6);

    const auto row = DirectionRow::make ("directionComponent", "Direction", petal.direction, petal.puckDistance, petal,
                                         "Sets the angle for all strokes in degrees");
    directionRow = row.row;
    directionControl = row.pad;
    page->addControl (directionRow, false);

    page->refreshLayout();
    // Runs after directionRow is set, otherwise addVisibilityRules would skip the row.
    updateControlVisibility (true);
    directionControl->update();
}

void PetalStrokeEffectPanel::refreshControls()
{
    ImpressionismPanel::refreshControls();
    if (directionControl != nullptr)
        directionControl->update();
}

void PetalStrokeEffectPanel::addVisibilityRules (SxLayoutController& layout)
{
    // Tests for exactly 1, so a stored style such as 5 hides the row, in line with its painting as
    // Dynamic.
    if (directionRow != nullptr)
        layout.setControlVisible (directionRow, petal.strokeDirectionStyle == PetalStrokeEffect::directional);
}
