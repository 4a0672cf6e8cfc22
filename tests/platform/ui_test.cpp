// The user-interface toolkit, headless: placement, widgets driven by pointer events, selection,
// layout, tweens and the draw list the renderer consumes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/debug_panel.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_system.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

using Testing::EngineTest;

// Builds small canvases in code, injects pointer, text and scroll events straight into the
// EventSystem and checks the resulting rectangles, widget values and draw items without a
// renderer. Injected events act at once, so most tests need no frame step; tweens and destruction
// are stepped, and layout is run by UISystem::UpdateLayout. Tests place elements with Widget, in
// pixels from the bottom left of a 1280 x 720 screen. Screen size, interface scale and running
// tweens are static state, so a test that changes them must restore them.
class UITest : public EngineTest {
 protected:
  UITest() {
    Canvas::SetScreenSize({1280, 720});
    // Tweens live in a static list, so one left by another test could be counted here or write to
    // an element that is gone.
    Tweens::KillAll();
    GameObject* root = Create("Canvas");
    canvas = root->AddComponent<Canvas>();
    // One canvas unit stays one pixel, which lets the tests use the same numbers for sizes and for
    // pointer positions.
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    events = Create("EventSystem")->AddComponent<EventSystem>();
  }
  ~UITest() override { Tweens::KillAll(); }

  // A w x h element whose bottom-left corner is at (x, y) screen pixels.
  template <class T = Image>
  T* Widget(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
    // Without a parent the element goes directly under the canvas. Later siblings are drawn above
    // earlier ones and are hit first, so the order of Widget calls matters where elements overlap.
    GameObject* go = Create(name, parent ? parent : canvas->transform());
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    // Anchors are relative to the parent's rectangle; for the canvas that is the screen.
    rt->SetAnchoredPosition({x, y});
    return go->AddComponent<T>();
  }
  void Click(Vector2 p) {
    // Press and release at one point with no move between them, so this can never turn into a
    // drag.
    events->InjectPointerDown(p);
    events->InjectPointerUp(p);
  }

  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
};

// Records the pointer events an element receives, in order.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  // Each handler appends one word, so comparing the whole string checks the order of events as
  // well as their number.
  std::string log;
  void OnPointerDown(PointerEventData&) override { log += "down "; }
  void OnPointerUp(PointerEventData&) override { log += "up "; }
  void OnPointerClick(PointerEventData&) override { log += "click "; }
  void OnBeginDrag(PointerEventData&) override { log += "begin "; }
  void OnDrag(PointerEventData&) override { log += "drag "; }
  void OnEndDrag(PointerEventData&) override { log += "end "; }
  void OnDrop(PointerEventData&) override { log += "drop "; }
};

TEST_F(UITest, RectTransformPlacesByAnchorsPivotAndSize) {
  auto* panel = RectTransform::Of(Create("Panel", canvas->transform()));
  panel->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  panel->SetSizeDelta({200, 100});
  panel->SetAnchoredPosition({10, 20});
  // The anchor is the screen centre (640, 360) and the offset moves the panel's centre to (650,
  // 380). Half of 200 x 100 back from there gives the corner (550, 330).
  EXPECT_EQ(panel->screenRect(), (Rect{540 + 10, 310 + 20, 200, 100}));

  // A child stretched over its parent with 5-unit margins.
  auto* child = RectTransform::Of(Create("Child", panel->transform()));
  child->SetAnchors({0, 0}, {1, 1});
  child->SetSizeDelta({-10, -10});
  // With stretched anchors the size delta is added to the parent's size: 200 - 10 = 190 and 100 -
  // 10 = 90. Centred, that leaves 5 on each side, so x is 550 + 5.
  EXPECT_EQ(child->screenRect(), (Rect{555, 335, 190, 90}));

  // Rotating by 90 degrees turns the element's up toward screen-left.
  panel->SetLocalRotation(90);
  EXPECT_NEAR(panel->up().x, -1, 1e-5f);
  EXPECT_NEAR(panel->up().y, 0, 1e-5f);
  Rect r = panel->screenRect();
  // screenRect is the upright box around the rotated element, so width and height change places.
  EXPECT_NEAR(r.width, 100, 1e-3f);
  EXPECT_NEAR(r.height, 200, 1e-3f);
  Vector2 c = panel->screenPosition();
  // The hit test follows the rotation: the panel now reaches 100 up from its centre but 50
  // sideways. A point 90 above is inside, one 90 to the right is outside.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, c + Vector2{0, 90}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(panel, c + Vector2{90, 0}));

  // Setting a screen position moves the pivot there.
  panel->SetLocalRotation(0);
  panel->SetScreenPosition({100, 100});
  EXPECT_NEAR(panel->screenPosition().x, 100, 1e-3f);
  // The pivot is in the middle of a 200 wide panel, so putting it at x = 100 leaves the left edge
  // at 0.
  EXPECT_NEAR(panel->screenRect().x, 0, 1e-3f);
}

TEST_F(UITest, CanvasScalesToItsReferenceResolution) {
  canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {1920, 1080};
  // 720 / 1080 is the same two thirds as 1280 / 1920, so the result does not depend on whether
  // width or height sets the scale.
  EXPECT_NEAR(canvas->scaleFactor(), 1280.f / 1920.f, 1e-5f);
  EXPECT_NEAR(canvas->canvasSize().x, 1920, 1e-2f);
  auto* full = Widget("Full", 0, 0, 1920, 1080);
  // 1920 canvas units times two thirds fill the 1280 pixels of the screen.
  EXPECT_NEAR(full->rectTransform()->screenRect().width, 1280, 1e-2f);

}

TEST_F(UITest, TheUIScaleSettingStaysInItsRange) {
  struct Case { float asked, kept; };
  // NaN compares false with both limits, so an ordinary clamp would let it through; the setter has
  // to turn it into 1 by a check of its own.
  for (Case c : {Case{1.2f, 1.2f}, Case{3, Canvas::kMaxUIScale}, Case{0.1f, Canvas::kMinUIScale}, Case{NAN, 1}}) {
    Canvas::SetUIScale(c.asked);
    EXPECT_FLOAT_EQ(Canvas::uiScale(), c.kept) << c.asked;
  }
  // The scale is static and the fixture does not reset it; the pixel positions in later tests
  // count on 1.
  Canvas::SetUIScale(1);
}

TEST_F(UITest, ImageFillAmountIsClampedToZeroOne) {
  auto* image = Widget("Bar", 0, 0, 10, 10);
  image->type = ImageType::Filled;
  struct Case { float in, out; };
  // Values outside the range stop at its ends, and NaN becomes 0, an empty bar, instead of
  // reaching the draw list.
  for (Case c : {Case{-0.5f, 0}, Case{0.3f, 0.3f}, Case{1.7f, 1}, Case{NAN, 0}}) {
    image->SetFillAmount(c.in);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.out) << c.in;
  }
}

TEST(RichTextTest, SplitsTextIntoStyledRuns) {
  TextStyle base;
  // Each change of style starts a new run. "c" sits in both tags and is bold and red, "d" is back
  // to the base colour because the colour tag has closed, and the unclosed italic tag holds to the
  // end of the text.
  auto spans = ParseRichText("a<color=#FF0000>b<b>c</b></color><size=20>d</size><i>e", base);
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[0].text, "a");
  EXPECT_EQ(spans[1].text, "b");
  EXPECT_EQ(spans[1].style.color, Color::red());
  EXPECT_EQ(spans[2].text, "c");
  EXPECT_TRUE(spans[2].style.bold);
  EXPECT_EQ(spans[2].style.color, Color::red());
  EXPECT_EQ(spans[3].style.size, 20);
  EXPECT_EQ(spans[3].style.color, base.color);
  EXPECT_TRUE(spans[4].style.italic);

  struct Case { const char* in; const char* plain; };
  // A tag that is not known, or whose value is not accepted, stays in the text as typed: "nope" is
  // no colour and 0 is no size. The closing colour tag after "nope" is still removed, though its
  // opening tag was kept.
  for (Case c : {Case{"<color=yellow>Axe</color> has been dismantled", "Axe has been dismantled"},
                 Case{"a < b and <unknown> stays", "a < b and <unknown> stays"},
                 Case{"<color=nope>x</color>", "<color=nope>x"}, Case{"x<size=0>y", "x<size=0>y"}}) {
    EXPECT_EQ(StripRichText(c.in), c.plain) << c.in;
  }
}

TEST_F(UITest, TextWrapsAndAligns) {
  // The default font advances 0.6 x size per character: 6 px at size 10.
  auto* text = Widget<Text>("Label", 0, 0, 60, 100);
  text->fontSize = 10;
  text->SetText("aaaa bbbb cc");
  TextLayout layout = text->ComputeLayout();
  // A 60 wide box holds ten characters of 6. "aaaa bbbb" takes nine, and adding " cc" would make
  // twelve, so the break falls before "cc".
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].runs[0].text, "aaaa bbbb");
  EXPECT_EQ(layout.lines[1].runs[0].text, "cc");
  // 9 x 6 = 54: the space at the break is not counted in the line's width.
  EXPECT_FLOAT_EQ(layout.lines[0].width, 54);
  // The preferred width is that of the text on one line, 12 x 6 = 72, whatever the box allows.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 72);

  text->alignment = TextAnchor::MiddleRight;
  text->SetText("x\ny");
  layout = text->ComputeLayout();
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lines[1].runs[0].origin.x, 54);  // right edge minus one glyph
  // Two lines of 12 centred in 100 start at 62; the first baseline sits one ascent (9) below.
  EXPECT_FLOAT_EQ(layout.lines[0].runs[0].origin.y, 62 - 9);
}

TEST_F(UITest, ButtonClicksOnlyWhenPressedAndReleasedOnIt) {
  auto* button = Widget<Button>("Button", 100, 100, 50, 50);
  // The Image is the graphic that the pointer can hit; the button itself reacts to the events.
  button->gameObject()->AddComponent<Image>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  Click({120, 120});
  EXPECT_EQ(clicks, 1);

  events->InjectPointerDown({120, 120});
  // The press began on the button, but a click also needs the release to land there.
  events->InjectPointerUp({400, 400});
  EXPECT_EQ(clicks, 1) << "released elsewhere";

  button->SetInteractable(false);
  Click({120, 120});
  EXPECT_EQ(clicks, 1) << "not interactable";

  button->SetInteractable(true);
  // The group sits on the button's own object. Its flag has to block clicks although the button's
  // own interactable flag is on again.
  auto* group = button->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Click({120, 120});
  EXPECT_EQ(clicks, 1) << "group not interactable";
  group->interactable = true;

  // An image on top that does not block the pointer lets the click through; one that does, doesn't.
  auto* cover = Widget("Cover", 90, 90, 100, 100);
  cover->raycastTarget = false;
  Click({120, 120});
  EXPECT_EQ(clicks, 2);
  cover->raycastTarget = true;
  Click({120, 120});
  EXPECT_EQ(clicks, 2);
  // The group's flag wins over the image's raycastTarget, which is still true, so the click passes
  // through to the button again.
  cover->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Click({120, 120});
  EXPECT_EQ(clicks, 3);
}

TEST_F(UITest, PressMoveReleaseIsADragWithADrop) {
  auto* source = Widget("Source", 0, 0, 100, 100)->gameObject()->AddComponent<Recorder>();
  auto* target = Widget("Target", 300, 0, 100, 100)->gameObject()->AddComponent<Recorder>();

  // Below the drag threshold it stays a click.
  events->InjectPointerDown({50, 50});
  // Five pixels are too few to start a drag, so the release still counts as a click.
  events->InjectPointerMove({55, 50});
  events->InjectPointerUp({55, 50});
  EXPECT_EQ(source->log, "down up click ");

  source->log.clear();
  events->InjectPointerDown({50, 50});
  // The first move past the threshold reports both the start of the drag and a drag event, which
  // gives "begin drag" in the log; the next move adds a single "drag".
  events->InjectPointerMove({150, 50});
  EXPECT_EQ(events->pointerData()->dragging, true);
  events->InjectPointerMove({350, 50});
  // The pointer is now over the target, yet drag events keep going to the element where the press
  // began.
  EXPECT_EQ(events->objectUnderPointer(), target->gameObject());
  events->InjectPointerUp({350, 50});
  // A drag ends with "up end" and no "click", so dragging an element does not also activate it.
  EXPECT_EQ(source->log, "down begin drag drag up end ");
  // The target hears of the drop alone: the press, and with it the release, belongs to the source.
  EXPECT_EQ(target->log, "drop ");
}

TEST_F(UITest, SelectionFollowsPressesAndCanBeClearedOrSet) {
  auto* a = Widget<Button>("A", 0, 0, 50, 50);
  a->gameObject()->AddComponent<Image>();
  auto* b = Widget<Button>("B", 100, 0, 50, 50);
  b->gameObject()->AddComponent<Image>();
  // A plain Image can be hit but cannot hold the selection, which sets it apart from the two
  // buttons.
  Widget("Background", 500, 500, 50, 50);

  Click({10, 10});
  EXPECT_EQ(events->currentSelectedGameObject(), a->gameObject());
  EXPECT_TRUE(a->hasSelection());
  Click({110, 10});
  EXPECT_EQ(events->currentSelectedGameObject(), b->gameObject());
  // Selecting one element has to tell the previous one, or both would look selected.
  EXPECT_FALSE(a->hasSelection());
  Click({510, 510});
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr) << "pressing something unselectable clears";
  // Setting the selection in code must notify the element just as a press does, and null clears
  // it.
  events->SetSelectedGameObject(a->gameObject());
  EXPECT_TRUE(a->hasSelection());
  events->SetSelectedGameObject(nullptr);
  EXPECT_FALSE(a->hasSelection());
}

TEST_F(UITest, SelectableShowsEachStateAtOnce) {
  auto* button = Widget<Button>("Button", 0, 0, 50, 50);
  auto* image = button->gameObject()->AddComponent<Image>();
  // State colours are written to this graphic. There is no frame step in this test, so a colour
  // that needed time to fade in would fail the checks.
  button->targetGraphic = image;
  button->colors.highlightedColor = Color::yellow();
  button->colors.pressedColor = Color::red();
  button->colors.disabledColor = Color::gray();
  button->colors.selectedColor = Color::blue();

  events->InjectPointerMove({10, 10});
  EXPECT_EQ(image->color, Color::yellow());
  events->InjectPointerDown({10, 10});
  EXPECT_EQ(image->color, Color::red());
  events->InjectPointerUp({10, 10});
  // The pointer is still over the button here, so the selected colour takes precedence over the
  // highlighted one.
  EXPECT_EQ(image->color, Color::blue()) << "released and selected";
  button->SetInteractable(false);
  // Disabled outranks being hovered, so the change shows without any new pointer event.
  EXPECT_EQ(image->color, Color::gray());
  button->SetInteractable(true);
  // Forces the look directly although the pointer has not moved off the button; white is the
  // normal colour, which this test leaves at its default.
  button->ShowState(Selectable::SelectionState::Normal, true);
  EXPECT_EQ(image->color, Color::white());
}

TEST_F(UITest, ToggleGroupKeepsOneOn) {
  auto* group = Create("Group", canvas->transform())->AddComponent<ToggleGroup>();
  auto* a = Widget<Toggle>("A", 0, 0, 50, 50);
  auto* b = Widget<Toggle>("B", 100, 0, 50, 50);
  a->gameObject()->AddComponent<Image>();
  b->gameObject()->AddComponent<Image>();
  auto* check = Widget("Check", 0, 0, 10, 10, a->transform());
  // The check mark is switched on and off along with the toggle's value.
  a->graphic = check;
  a->SetGroup(group);
  b->SetGroup(group);
  std::vector<bool> heard;
  a->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

  Click({10, 10});
  EXPECT_TRUE(a->isOn());
  EXPECT_TRUE(check->enabled());
  // Turning B on makes the group turn A off, so A changes without being pressed itself.
  Click({110, 10});
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  EXPECT_FALSE(check->enabled());
  Click({110, 10});
  EXPECT_TRUE(b->isOn()) << "the last one on stays on";
  // From here on a press may turn off the last toggle, which the group refused a moment ago.
  group->allowSwitchOff = true;
  Click({110, 10});
  EXPECT_FALSE(group->AnyTogglesOn());
  // A heard one call for each real change, on by its own press and off through the group. The
  // later presses on B bring it no further calls.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(UITest, WidgetsForgetPartsDestroyedUnderThem) {
  auto* group = Create("Group", canvas->transform())->AddComponent<ToggleGroup>();
  // Never woken (its object is inactive), so it is destroyed without leaving the group itself.
  GameObject* hidden = Create("Hidden", canvas->transform());
  hidden->SetActive(false);
  auto* sleeper = hidden->AddComponent<Toggle>();
  sleeper->SetGroup(group);
  // Leaves the group with a member that is on, so a stale entry would show up in AnyTogglesOn
  // after the object is gone.
  sleeper->SetIsOnWithoutNotify(true);
  auto* toggle = Widget<Toggle>("Toggle", 0, 0, 50, 50);
  toggle->graphic = Widget("Check", 0, 0, 10, 10, toggle->transform());
  auto* slider = Widget<Slider>("Slider", 0, 100, 200, 20);
  slider->fillRect = RectTransform::Of(Create("Fill", slider->transform()));
  slider->handleRect = RectTransform::Of(Create("Handle", slider->transform()));
  auto* field = Widget<InputField>("Field", 0, 200, 200, 30);
  field->textComponent = Create("Text", field->transform())->AddComponent<Text>();
  auto* scroll = Widget<ScrollRect>("Scroll", 300, 0, 100, 100);
  scroll->content = RectTransform::Of(Create("Content", scroll->transform()));
  // Lets the active widgets start with their parts in place before those parts are taken away.
  Step();

  Destroy(hidden);
  Destroy(toggle->graphic->gameObject());
  Destroy(slider->fillRect->gameObject());
  Destroy(slider->handleRect->gameObject());
  Destroy(field->textComponent->gameObject());
  Destroy(scroll->content->gameObject());
  Step();
  EXPECT_FALSE(group->AnyTogglesOn());
  // The group has to drop the dead toggle without that toggle's help; otherwise SetAllTogglesOff
  // below would walk over a destroyed object.
  EXPECT_TRUE(group->toggles().empty());
  group->SetAllTogglesOff();
  // This and the calls that follow make each widget update the part it lost: check mark, fill and
  // handle, text, scroll content. They must skip the missing part and still keep their own value.
  toggle->SetIsOn(true);
  slider->SetRange(0, 10);
  slider->SetValue(5);
  field->SetText("abc");
  scroll->ScrollBy({0, 10});
  // The reference reads as null once its object is destroyed, which is what the widget can test
  // before using it.
  EXPECT_FALSE(toggle->graphic);
  EXPECT_FLOAT_EQ(slider->value(), 5);
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(UITest, SliderFollowsThePointer) {
  auto* slider = Widget<Slider>("Slider", 0, 0, 200, 20);
  slider->gameObject()->AddComponent<Image>();
  auto* fill = RectTransform::Of(Create("Fill", slider->transform()));
  slider->fillRect = fill;
  slider->SetRange(0, 10);
  slider->wholeNumbers = true;
  float heard = -1;
  slider->onValueChanged.AddListener([&](float v) { heard = v; });

  events->InjectPointerDown({50, 10});
  EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5 rounds to even
  events->InjectPointerMove({150, 10});
  // x = 500 is far beyond the slider's 200 pixels, but the press began on it, so it keeps
  // following and stops at the upper end of its range.
  events->InjectPointerMove({500, 10});
  events->InjectPointerUp({500, 10});
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_FLOAT_EQ(heard, 10);
  // The fill is sized through its anchor: the right anchor equals the normalized value, 1 for a
  // full bar.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);
  slider->SetValue(-4);
  // -4 lies below the range of 0 to 10, so the value stops at 0 and the normalized value with it.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

// A developer's panel at the top left: each of its controls sits where it was asked for and
// answers the pointer there.
TEST_F(UITest, ADebugPanelsControlsSitWhereAskedAndAnswerThePointer) {
  // Positions are offsets from the parent's top left corner, with negative y going down, unlike
  // the bottom-left positions that Widget takes.
  DebugPanel panel = DebugPanel::Create(canvas->transform(), "Debug", {10, -10}, {280, 160});
  Text* title = panel.AddLabel("Title", {10, -8}, "# TITLE");
  Toggle* toggle = panel.AddToggle("Toggle", {10, -36}, false);
  Slider* slider = panel.AddSlider("Slider", {10, -70}, 0, 100, 20, {1, 0, 0, 1});
  Button* button = panel.AddButton("Button", {10, -110}, {140, 32}, "Press");
  EXPECT_EQ(title->text(), "# TITLE");
  EXPECT_EQ(button->GetComponentInChildren<Text>()->text(), "Press");
  // 20 is the starting value within the range 0 to 100 given above.
  EXPECT_FLOAT_EQ(slider->value(), 20);
  // The controls keep their own colours through their states: a white caption on a button that
  // turned white would vanish.
  for (Selectable* control : std::initializer_list<Selectable*>{toggle, slider, button})
    EXPECT_LT(control->GetComponent<Image>()->color.r, 0.5f) << control->gameObject()->name();
  bool on = false;
  float value = -1;
  int presses = 0;
  toggle->onValueChanged.AddListener([&](bool v) { on = v; });
  slider->onValueChanged.AddListener([&](float v) { value = v; });
  button->onClick.AddListener([&] { ++presses; });
  // The panel's top left is at (10, 710) on the 1280 x 720 screen; y counts up from the bottom.
  Click({30, 710 - 36 - 10});
  EXPECT_TRUE(on);
  // The track starts at x = 20 and is 260 wide, the panel's 280 less 10 on each side. Three
  // quarters along it is x = 215, which stands for 75 on a range of 0 to 100.
  events->InjectPointerDown({20 + 260 * 0.75f, 710 - 70 - 9});
  events->InjectPointerUp({20 + 260 * 0.75f, 710 - 70 - 9});
  EXPECT_NEAR(value, 75, 0.5f);
  // The middle of the 140 x 32 button: 20 + 70 across and 16 below its top edge.
  Click({90, 710 - 110 - 16});
  EXPECT_EQ(presses, 1);
  Click({90, 710 - 160 - 30});
  EXPECT_EQ(presses, 1) << "below the panel";
}

TEST(DebugNumberTest, WritesNumbersWithoutTrailingZeros) {
  // These values are exact in binary, so the expected text does not hang on rounding. 30 must lose
  // its decimal point as well as its zeros.
  const std::pair<float, const char*> cases[] = {{30, "30"}, {7.5f, "7.5"}, {0, "0"}, {0.25f, "0.25"}, {-3, "-3"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(DebugNumber(value), text);
}

TEST_F(UITest, InputFieldTakesTypedTextWhileSelected) {
  auto* field = Widget<InputField>("Field", 0, 0, 200, 30);
  field->gameObject()->AddComponent<Image>();
  auto* label = Widget<Text>("Label", 0, 0, 200, 30, field->transform());
  field->textComponent = label;
  field->contentType = InputField::ContentType::IntegerNumber;
  field->characterLimit = 3;
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });

  events->InjectText("12");
  EXPECT_EQ(field->text(), "") << "not selected yet";
  Click({10, 10});
  events->InjectText("-1a2.34");
  // Characters pass one by one: "-", "1" and "2" are taken, while "a" and "." are no part of an
  // integer and use up none of the limit. That makes three characters, so "3" and "4" are dropped.
  EXPECT_EQ(field->text(), "-12");
  EXPECT_EQ(label->text(), "-12");
  events->InjectBackspace();
  events->InjectSubmit();
  // Backspace leaves "-1", and the submit passes on that edited text.
  EXPECT_EQ(ended, "-1");
}

TEST_F(UITest, LayoutGroupsPlaceTheirChildren) {
  auto* grid = Widget<GridLayoutGroup>("Grid", 0, 0, 400, 400);
  grid->cellSize = {50, 40};
  grid->spacing = {10, 5};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  // The results below show the order: 4 is the left padding and 6 the top padding.
  grid->padding = {4, 0, 6, 0};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(RectTransform::Of(Create("Cell", grid->transform())));
  cells[4]->gameObject()->SetActive(false);
  UISystem::UpdateLayout();
  // From the top-left corner (0, 400), row by row.
  EXPECT_EQ(cells[0]->screenRect(), (Rect{4, 400 - 6 - 40, 50, 40}));
  // Two columns further on is 2 x (50 + 10) = 120.
  EXPECT_EQ(cells[2]->screenRect(), (Rect{4 + 120, 400 - 6 - 40, 50, 40}));
  // The fourth cell starts a second row. Its bottom edge is two cell heights and one gap below the
  // padding, 40 + 5 + 40 = 85.
  EXPECT_EQ(cells[3]->screenRect(), (Rect{4, 400 - 6 - 85, 50, 40}));
  // Three columns and two rows: 3 x 50 + 2 x 10 = 170 wide and 2 x 40 + 5 = 85 high, plus the
  // padding.
  EXPECT_EQ(grid->PreferredSize(), (Vector2{4 + 170, 6 + 85}));

  auto* column = Widget<VerticalLayoutGroup>("Column", 500, 0, 100, 300);
  column->spacing = 2;
  column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) RectTransform::Of(Create("Row", column->transform()))->SetSizeDelta({80, 20});
  UISystem::UpdateLayout();
  // Three rows of 20 and two gaps of 2 give 64, which replaces the 300 the column was created
  // with.
  EXPECT_FLOAT_EQ(RectTransform::Of(column->gameObject())->rect().height, 64);
  // The pivot is at the bottom, so the column shrinks from the top and its last row ends exactly
  // at y = 0.
  EXPECT_EQ(RectTransform::Of(column->gameObject()->childAt(2))->screenRect().y, 0);
}

TEST_F(UITest, ScrollViewMovesItsContentWithinBoundsAndClips) {
  auto* view = Widget<ScrollRect>("Scroll", 0, 0, 100, 100);
  view->gameObject()->AddComponent<Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  auto* content = RectTransform::Of(Create("Content", view->transform()));
  // Hung from the top left corner, the content starts at offset 0 and its y grows as it moves up,
  // that is, as the view scrolls down.
  content->SetAnchors({0, 1}, {0, 1});
  content->SetPivot({0, 1});
  content->SetSizeDelta({100, 300});
  view->content = content;
  auto* item = Widget("Item", 0, 0, 100, 50, content->transform());
  RectTransform::Of(item->gameObject())->SetAnchors({0, 1}, {0, 1});
  // Set after the anchors, because the offset is measured from them. The item's lower edge is now
  // 250 below the content's top, well outside the 100 high view.
  RectTransform::Of(item->gameObject())->SetAnchoredPosition({0, -250});  // far down the content

  // Normalized y runs from 1 at the top to 0 at the bottom.
  EXPECT_FLOAT_EQ(view->normalizedPosition().y, 1);
  events->InjectScroll({50, 50}, {0, 5});  // wheel up at the top: nothing above
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  events->InjectScroll({50, 50}, {0, -5});
  // A wheel step moves the content by 20 units, so 5 steps down give 100.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100);
  events->InjectScroll({50, 50}, {0, -50});
  // 50 steps would ask for another 1000, but 300 of content in a view of 100 leaves 200 to scroll.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200) << "clamped at the bottom";
  EXPECT_FLOAT_EQ(view->normalizedPosition().y, 0);
  view->SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);

  std::vector<UIDrawItem> items;
  UISystem::CollectDrawItems(items);
  bool found = false;
  for (auto& d : items)
    if (d.source == item) {
      found = true;
      // The item lies outside the view and is still in the list; it carries the mask's rectangle,
      // so the clipping is left to whoever draws it.
      EXPECT_TRUE(d.hasClip);
      EXPECT_EQ(d.clip, (Rect{0, 0, 100, 100}));
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(events->Raycast({50, 50}), view->gameObject()) << "clipped items are not hit outside the mask";
}

TEST_F(UITest, TweensRunLoopAndEnd) {
  auto* image = Widget("Image", 0, 0, 10, 10);
  image->color = Color::white();
  bool done = false;
  Tweens::Color(image, Color::red(), 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  // 25 steps of 0.02 are 0.5 seconds, half of the tween. Green goes from 1 in white to 0 in red,
  // so it should be near 0.5; the tolerance allows for a step more or less.
  Step(25, 0.02f);
  EXPECT_NEAR(image->color.g, 0.5f, 0.03f);
  // 1.1 seconds in all, past the end of the tween, where the colour must be exactly the target and
  // not merely close to it.
  Step(30, 0.02f);
  EXPECT_EQ(image->color, Color::red());
  EXPECT_TRUE(done);

  // Yoyo twice ends where it started.
  image->type = ImageType::Filled;
  image->SetFillAmount(0);
  // Each pass takes 0.5 seconds: the first fills the bar and the second runs it back, so 1.1
  // seconds in all end at 0.
  Tweens::FillAmount(image, 1, 0.5f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
  Step(25, 0.02f);
  EXPECT_NEAR(image->fillAmount(), 1, 0.05f);
  Step(30, 0.02f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0);

  // Endless until killed by id.
  auto* rt = image->rectTransform();
  Tweens::LocalMoveY(rt, rt->localPosition().y + 100, 0.2f).SetLoops(-1).SetId("bob");
  // Two seconds are ten passes of 0.2, so a tween with a finite default count would be gone by
  // now.
  Step(100, 0.02f);
  EXPECT_TRUE(Tweens::IsTweening("bob"));
  // Kill returns how many tweens carried the id.
  EXPECT_EQ(Tweens::Kill("bob"), 1);
  EXPECT_FALSE(Tweens::IsTweening("bob"));

  // A destroyed target ends its tweens quietly.
  Tweens::Scale(rt, 2, 1);
  // The tween is still running when its target goes. It has to notice that and remove itself
  // instead of writing to the dead element.
  scene().Destroy(image->gameObject());
  Step(2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(UITest, PanelAnimatorShowsAndHidesByTriggers) {
  auto* panel = Widget("Panel", 0, 0, 100, 100);
  auto* anim = panel->gameObject()->AddComponent<UIPanelAnimator>();
  // No CanvasGroup was added here; the animator brings its own and starts out hidden, with alpha
  // 0.
  auto* group = panel->GetComponent<CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(events->Raycast({50, 50}), nullptr) << "a hidden panel takes no pointer";

  anim->SetTrigger("Show");
  // The panel takes the pointer as soon as it is asked to show, before a frame has passed and
  // while it is still fading in.
  EXPECT_TRUE(group->blocksRaycasts);
  Step(20, 0.02f);
  EXPECT_EQ(anim->state(), UIPanelAnimator::State::Shown);
  EXPECT_FLOAT_EQ(group->alpha, 1);

  anim->SetFloat("Hide Speed", 0);
  anim->SetTrigger("Hide");
  // There is no step between trigger and check, so a speed of 0 has to finish the change inside
  // SetTrigger and must not be used as an ordinary rate.
  EXPECT_EQ(anim->state(), UIPanelAnimator::State::Hidden) << "speed 0 is instant";
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(UITest, DrawListFollowsSortingOrderThenHierarchy) {
  auto* back = Widget("Back", 0, 0, 10, 10);
  auto* label = Widget<Text>("Label", 0, 0, 200, 20);
  // Two colours make two runs, and each run becomes a draw item of its own. That is why three
  // elements give four items.
  label->SetText("x<color=#00FF00>2</color>");
  GameObject* top = Create("TopCanvas");
  auto* topCanvas = top->AddComponent<Canvas>();
  topCanvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  // A higher order draws later. The whole of this canvas comes after the first one, whose order is
  // 1.
  topCanvas->sortingOrder = 5;
  auto* overlay = Widget("Overlay", 0, 0, 10, 10, top->transform());
  canvas->sortingOrder = 1;
  auto* group = back->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;

  std::vector<UIDrawItem> items;
  UISystem::CollectDrawItems(items);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].source, back);
  // The group's alpha of 0.5 multiplies the image's own, so the item already carries the final
  // value.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
  EXPECT_EQ(items[1].kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(items[1].text, "x");
  EXPECT_EQ(items[2].text, "2");
  EXPECT_EQ(items[2].color, Color::green());
  EXPECT_EQ(items[3].source, overlay);
  EXPECT_EQ(items[3].sortingOrder, 5);
  // All three elements cover (5, 5). The hit goes to the one drawn last, so pointer order must
  // stay the reverse of draw order.
  EXPECT_EQ(events->Raycast({5, 5}), overlay->gameObject());
}

// Rectangles, corners, layouts and text layouts are cached; every kind of change that moves an
// element must still reach what is drawn and hit.
TEST_F(UITest, CachedPlacementFollowsEveryChangeThatMovesAnElement) {
  auto* panel = Widget("Panel", 100, 100, 200, 100);
  auto* other = Widget("Other", 600, 400, 100, 50);
  auto* child = RectTransform::Of(Create("Child", panel->transform()));
  child->SetAnchors({0, 0}, {1, 1});
  child->SetSizeDelta({-10, -10});
  // Reading the rectangle here fills the cache; without this read the checks below could not catch
  // a stale value.
  EXPECT_EQ(child->screenRect(), (Rect{105, 105, 190, 90}));

  // The parent's own change reaches the child.
  panel->rectTransform()->SetSizeDelta({300, 100});
  EXPECT_EQ(child->screenRect(), (Rect{105, 105, 290, 90}));
  panel->rectTransform()->SetLocalScale(2);
  // The child is 290 wide in its parent's units and is doubled by the parent's scale, though
  // nothing on the child itself was changed.
  EXPECT_NEAR(child->screenRect().width, 580, 1e-3f);
  panel->rectTransform()->SetLocalScale(1);
  EXPECT_EQ(child->screenRect(), (Rect{105, 105, 290, 90}));

  // A new parent.
  child->transform()->SetParent(other->transform(), false);
  // With false the child keeps its anchors and margins and not its place on screen, so it fills
  // the new parent less 5 units a side: 600 + 5 and 100 - 10.
  EXPECT_EQ(child->screenRect(), (Rect{605, 405, 90, 40}));

  // The screen.
  Canvas::SetScreenSize({640, 360});
  auto* centred = RectTransform::Of(Create("Centred", canvas->transform()));
  centred->SetSizeDelta({10, 10});
  // The centre of a 640 x 360 screen is (320, 180), and half of the 10 x 10 size comes off each
  // coordinate.
  EXPECT_EQ(centred->screenRect(), (Rect{315, 175, 10, 10}));
  Canvas::SetScreenSize({1280, 720});
  EXPECT_EQ(centred->screenRect(), (Rect{635, 355, 10, 10}));

  // A canvas's scaling field, noticed by the next layout pass.
  canvas->constantScaleFactor = 2;
  UISystem::UpdateLayout();
  // The centre stays at (640, 360) while the size doubles to 20 pixels, so the corner moves 10
  // back from it.
  EXPECT_EQ(centred->screenRect(), (Rect{630, 350, 20, 20}));
}

TEST_F(UITest, LayoutRunsAgainWhenAFieldAChildOrATextItSizesToChanges) {
  auto* row = Widget<HorizontalLayoutGroup>("Row", 0, 0, 400, 50);
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 3; ++i) {
    cells.push_back(RectTransform::Of(Create("Cell", row->transform())));
    cells.back()->SetSizeDelta({40, 40});
  }
  UISystem::UpdateLayout();
  // Two cells of 40 stand before the third one.
  EXPECT_FLOAT_EQ(cells[2]->screenRect().x, 80);

  row->spacing = 10;  // a plain field
  UISystem::UpdateLayout();
  // Both gaps count: 2 x (40 + 10) = 100.
  EXPECT_FLOAT_EQ(cells[2]->screenRect().x, 100);

  cells[1]->gameObject()->SetActive(false);  // a child leaves the row
  UISystem::UpdateLayout();
  // The hidden cell gives up its gap as well as its width, leaving 40 + 10.
  EXPECT_FLOAT_EQ(cells[2]->screenRect().x, 50);

  cells[0]->SetSizeDelta({60, 40});  // a child's own size
  UISystem::UpdateLayout();
  EXPECT_FLOAT_EQ(cells[2]->screenRect().x, 70);

  row->SetEnabled(false);  // a group switched off places nothing
  // Changed while the group is off. The new width must not move the other cells yet, but it must
  // be picked up once the group is on again: 20 + 10 = 30.
  cells[0]->SetSizeDelta({20, 40});
  UISystem::UpdateLayout();
  EXPECT_FLOAT_EQ(cells[2]->screenRect().x, 70);
  row->SetEnabled(true);  // and switched on again, it does
  UISystem::UpdateLayout();
  EXPECT_FLOAT_EQ(cells[2]->screenRect().x, 30);

  auto* label = Widget<Text>("Label", 0, 100, 10, 20);
  auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  label->SetText("ab");
  UISystem::UpdateLayout();
  // The width is measured and not written as a number, so the test does not depend on the default
  // font size. Twice the characters must give twice the width.
  float two = label->rectTransform()->rect().width;
  label->SetText("abcd");
  UISystem::UpdateLayout();
  EXPECT_NEAR(label->rectTransform()->rect().width, 2 * two, 1e-3f) << "the fitter follows the new text";
}

// A column that counts how often it is laid out.
class CountedColumn final : public HorizontalOrVerticalLayoutGroup {
 public:
  // The flag makes the group stack its children downward, as the y positions checked in the next
  // test show.
  CountedColumn() : HorizontalOrVerticalLayoutGroup(true) {}
  void Arrange() override {
    ++arranged;
    // The real placement still runs, so a test can check the positions along with the count.
    HorizontalOrVerticalLayoutGroup::Arrange();
  }
  int arranged = 0;
};

TEST_F(UITest, LayoutRunsOnlyForTheSubtreesThatChanged) {
  // Two panels side by side, each a column of cells; the left one sits inside a fitted row.
  auto* row = Widget<HorizontalLayoutGroup>("Row", 0, 0, 200, 400);
  row->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  GameObject* leftGo = Create("Left", row->transform());
  RectTransform::Of(leftGo)->SetSizeDelta({100, 300});
  auto* left = leftGo->AddComponent<CountedColumn>();
  auto* right = Widget<CountedColumn>("Right", 600, 0, 100, 300);
  // Adds three cells of 80 x 30 to a column, top to bottom in the order returned.
  auto Cells = [&](Component* column) {
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) {
      cells.push_back(RectTransform::Of(Create("Cell", column->transform())));
      cells.back()->SetSizeDelta({80, 30});
    }
    return cells;
  };
  std::vector<RectTransform*> l = Cells(left), r = Cells(right);
  UISystem::UpdateLayout();
  ASSERT_GT(left->arranged, 0);
  ASSERT_GT(right->arranged, 0);
  // The column's top is at 300 and three cells of 30 hang from it.
  EXPECT_FLOAT_EQ(r[2]->screenRect().y, 300 - 90);

  // Clears both counters, runs one layout pass and returns how often the left and the right column
  // were arranged in it. A layout forced in between would be wiped from the count.
  auto Counts = [&] {
    left->arranged = right->arranged = 0;
    UISystem::UpdateLayout();
    return std::pair{left->arranged, right->arranged};
  };
  EXPECT_EQ(Counts(), std::pair(0, 0)) << "nothing changed";

  r[0]->SetSizeDelta({80, 50});  // a cell of the right column grows
  // Counts() must run before the position check below, since it performs the layout pass. The left
  // column has to stay untouched.
  EXPECT_EQ(Counts().first, 0);
  // 50 + 30 + 30 = 110 below the top.
  EXPECT_FLOAT_EQ(r[2]->screenRect().y, 300 - 110);
  EXPECT_GT(right->arranged, 0);

  l[1]->gameObject()->SetActive(false);  // a cell of the left column is hidden
  EXPECT_EQ(Counts().second, 0);
  EXPECT_GT(left->arranged, 0);
  // Two visible cells of 30 remain in the left column.
  EXPECT_FLOAT_EQ(l[2]->screenRect().y, 400 - 60);  // the row puts the column at its top

  // Deep inside the fitted row: the change reaches up to the row, which sizes itself anew.
  RectTransform::Of(leftGo)->SetSizeDelta({140, 300});
  EXPECT_EQ(Counts().second, 0);
  EXPECT_FLOAT_EQ(row->GetComponent<RectTransform>()->rect().width, 140);

  right->spacing = 5;  // a field of the right column
  EXPECT_EQ(Counts().first, 0);
  // The 110 from before and two gaps of 5.
  EXPECT_FLOAT_EQ(r[2]->screenRect().y, 300 - 120);

  // A change of the screen reaches everything.
  Canvas::SetScreenSize({1280, 800});
  auto both = Counts();
  EXPECT_GT(both.first, 0);
  EXPECT_GT(both.second, 0);
  Canvas::SetScreenSize({1280, 720});
  // Settles the change back to the old size; otherwise the counts of the last part would include
  // this full layout.
  Counts();

  // A cell destroyed after it was marked leaves nothing dangling, and its column closes up.
  r[1]->SetSizeDelta({80, 10});
  Destroy(r[1]->gameObject());
  // Cleared by hand because the frame step may lay out too, and Counts() would throw that part of
  // the count away.
  left->arranged = right->arranged = 0;
  Step();
  UISystem::UpdateLayout();
  EXPECT_EQ(left->arranged, 0);
  EXPECT_GT(right->arranged, 0);
  // The cells of 50 and 30 remain with one gap of 5.
  EXPECT_FLOAT_EQ(r[2]->screenRect().y, 300 - 85);
}

TEST_F(UITest, DrawItemsFollowChangesOfTextColourFillAndAlpha) {
  auto* bar = Widget("Bar", 0, 0, 100, 10);
  bar->type = ImageType::Filled;
  auto* label = Widget<Text>("Label", 0, 20, 300, 20);
  label->SetText("Health");
  std::vector<UIDrawItem> items;
  UISystem::CollectDrawItems(items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text, "Health");

  label->SetText("Stamina");
  bar->color = Color::red();
  bar->SetFillAmount(0.25f);
  bar->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // The same vector is filled again and still has two items, so a collection replaces the old
  // contents and does not add to them.
  UISystem::CollectDrawItems(items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text, "Stamina");
  EXPECT_FLOAT_EQ(items[0].fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(items[0].color.r, 1);
  // Alpha comes from the group added after the first collection, so the cached item has to notice
  // a new component as well as changed fields.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);

  label->alignment = TextAnchor::UpperRight;  // a plain field of the text
  UISystem::CollectDrawItems(items);
  // The label is 300 wide from x = 0, so a corner beyond 150 means the text has left the left
  // half.
  EXPECT_GT(items[1].corners[0].x, 150) << "the text moved to the right edge";
}

}  // namespace
}  // namespace Thornvale
