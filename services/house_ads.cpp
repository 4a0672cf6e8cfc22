/*
 * Plays the part of an advertising service with a card and a banner built once and then only shown
 * or hidden. Loads are timers: StartLoad sets a due time, and Update settles it as ready or
 * unfilled and tells the listeners. A show call needs a ready advertisement of its kind and an
 * empty overlay; it uses up the load, and Open fills the card and holds the game. Update then
 * counts real time until Close releases the game and reports the end. Init must come before
 * interstitial, rewarded and banner loads, or they do nothing.
 */
#include "services/house_ads.h"

#include "core/game_controller.h"
#include "economy/ui_kit.h"
#include "items/item_database.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/input/input.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {
// Above every screen of the game.
constexpr int kOverlayOrder = 1000;
constexpr const char* kNoFill = "no house advertisement is available";
// Looked up by name in the item database; an item that is missing or has no icon leaves a slot
// with only its label.
constexpr const char* kShowcase[] = {"Iron Axe", "Torch", "Leather Jacket", "Cooked Meat"};
}  // namespace

void HouseAds::Awake() { BuildOverlay(); }

// Releases the game if the component goes while an advertisement is up; otherwise time would stay
// suspended and input withheld.
void HouseAds::OnDestroy() { HoldGame(false); }

// Called on opening and again each frame while showing, so the cursor is saved only on the first
// call. Saving it every time would record the freed cursor and lose the locked one that play needs
// back.
void HouseAds::HoldGame(bool held) {
  if (held) {
    if (!m_Holding) {
      m_CursorWasLocked = Cursor::lockState() == CursorLockMode::Locked;
      m_CursorWasVisible = Cursor::visible();
    }
    // A scene that starts under the overlay may lock the cursor for play: it is kept for later.
    if (Cursor::lockState() == CursorLockMode::Locked) m_CursorWasLocked = true, m_CursorWasVisible = false;
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
  } else if (m_Holding) {
    // A cursor that was not locked before stays unlocked; only its visibility is put back.
    if (m_CursorWasLocked) Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(m_CursorWasVisible);
  }
  m_Holding = held;
  Time::SetSuspended(held);
  Input::SetWithheld(held);
}

void HouseAds::BuildOverlay() {
  using namespace UIKit;
  GameObject* canvasGo = scene()->CreateGameObject("House Ads Canvas", transform());
  Canvas* canvas = canvasGo->AddComponent<Canvas>();
  canvas->sortingOrder = kOverlayOrder;
  canvas->overrideSorting = true;
  Transform* root = canvasGo->transform();

  GameObject* overlay = Cover(root, "House Ad", Color{0.02f, 0.02f, 0.03f, 0.88f});
  m_Overlay = overlay;
  Transform* o = overlay->transform();
  GameObject* card = Box(o, "Card", {0, 10}, {1120, 640}, kCard);
  Transform* c = card->transform();
  Box(c, "Border", {0, 0}, {1104, 624}, Color{0.3f, 0.23f, 0.15f, 1});
  Box(c, "Inner", {0, 0}, {1092, 612}, kCard);
  Box(c, "Header", {0, 262}, {1092, 88}, Color{0.33f, 0.22f, 0.1f, 1});
  m_Tag = Label(c, "Tag", "ADVERTISEMENT", 22, {-420, 262}, {240, 40}, kGold);
  m_Title = Label(c, "Title", "Thornvale Outfitters", 48, {60, 262}, {860, 70});
  m_Line = Label(c, "Line", "", 30, {0, 150}, {1000, 90}, kMuted);
  // The goods on show: the item icons of the game itself.
  const auto db = GameController::ItemDatabase();
  // Four slots, 200 apart, have their centres at -300, -100, 100 and 300, which centres the row on
  // the card. At 170 wide, they leave gaps of 30.
  float x = -300;
  for (const char* name : kShowcase) {
    GameObject* slot = Box(c, "Showcase", {x, -10}, {170, 170}, Color{0.12f, 0.09f, 0.07f, 1});
    if (ItemDataPtr item = db ? db->FindItem(name) : nullptr; item && item->Icon()) {
      GameObject* icon = Box(slot->transform(), "Icon", {0, 8}, {130, 130}, Color::white());
      icon->GetComponent<Image>()->sprite = item->Icon();
      icon->GetComponent<Image>()->preserveAspect = true;
    }
    Label(slot->transform(), "Name", name, 20, {0, -70}, {170, 30}, kText);
    x += 200;
  }
  m_Progress = Bar(c, "Progress", {0, -150}, {900, 30}, kGold);
  m_Countdown = Label(c, "Countdown", "", 28, {0, -195}, {900, 40}, kText);
  Ref<HouseAds> self(this);
  // One of the two is shown at a time, in the same place.
  m_Skip = MakeButton(c, "Skip", "Skip (no reward)", {0, -262}, {380, 70}, kRed, [self] {
    if (self) self->Skip();
  });
  // Does nothing for a rewarded video, which ends through Skip or by its own timer.
  m_Close = MakeButton(c, "Close", "Close", {0, -262}, {380, 70}, kGreen, [self] {
    if (self && self->m_Showing != Showing::Rewarded) self->Close();
  });
  overlay->SetActive(false);

  // The banner: a strip along the bottom edge of the screen.
  GameObject* banner = scene()->CreateGameObject("House Banner", root);
  // The banner is a sibling of the overlay, not its child, so hiding the card leaves it as it was.
  RectTransform::Place(banner, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1000, 90});
  Image* back = banner->AddComponent<Image>();
  back->color = Color{0.2f, 0.14f, 0.08f, 0.95f};
  // Lets clicks on the strip reach what lies beneath.
  back->raycastTarget = false;
  Label(banner->transform(), "Text", "Thornvale Outfitters - iron tools, warm cloaks, sharp arrows", 28, {0, 0},
        {980, 80}, kGold);
  banner->SetActive(false);
  m_Banner = banner;
}

// An empty key leaves the service uninitialized, and later loads then return without any event.
void HouseAds::Init(const std::string& appKey) {
  m_AppKey = appKey;
  m_Initialized = !appKey.empty();
  if (!m_Initialized) Log::Error("The advertising service needs an application key in the settings.");
}

void HouseAds::LaunchTestSuite() { Log::Info("The house advertisements have no test suite."); }

// A fill of 1 skips the random draw and always succeeds; at 0.25 about one request in four finds
// an advertisement.
bool HouseAds::Filled() { return settings.fill >= 1 || Random::RangeFloat(0, 1) < settings.fill; }

// Starts only from None, so repeated calls neither postpone a running load nor discard a ready
// one. With a latency of 0.5, a load asked for at 10 s is due at 10.5 s.
void HouseAds::StartLoad(Load& state, float& at) {
  if (!m_Initialized || state != Load::None) return;
  state = Load::Loading;
  at = Time::realtimeSinceStartup() + settings.latency;
}

void HouseAds::LoadInterstitial() { StartLoad(m_Interstitial, m_InterstitialAt); }
void HouseAds::LoadRewardedVideo() { StartLoad(m_Rewarded, m_RewardedAt); }

void HouseAds::LoadAppOpen(const std::string& unit, std::function<void(const std::string&)> done) {
  if (unit.empty()) {
    if (done) done("no app-open unit is set");
    return;
  }
  m_AppOpenDone = std::move(done);
  // Back to None first, since StartLoad would otherwise ignore a new request while an earlier one
  // is loading or ready. The new callback has already replaced the old one.
  m_AppOpen = Load::None;
  m_Initialized = true;  // the app-open unit belongs to the other service, started on its own
  StartLoad(m_AppOpen, m_AppOpenAt);
}

void HouseAds::Update() {
  // Real time, because loads and the overlay must advance while the game's own time is suspended.
  const float now = Time::realtimeSinceStartup();
  if (m_Interstitial == Load::Loading && now >= m_InterstitialAt) {
    const bool filled = Filled();
    // The state is settled before the events, so a listener can show the advertisement or ask for
    // another load at once.
    m_Interstitial = filled ? Load::Ready : Load::None;
    if (filled && events.interstitialReady) events.interstitialReady();
    if (!filled && events.interstitialLoadFailed) events.interstitialLoadFailed(kNoFill);
  }
  if (m_Rewarded == Load::Loading && now >= m_RewardedAt) {
    m_Rewarded = Filled() ? Load::Ready : Load::None;
    if (events.rewardedAvailability) events.rewardedAvailability(m_Rewarded == Load::Ready);
  }
  if (m_AppOpen == Load::Loading && now >= m_AppOpenAt) {
    m_AppOpen = Filled() ? Load::Ready : Load::None;
    // The callback is moved out before it runs, so that a LoadAppOpen made from inside it can
    // store its own.
    if (auto done = std::move(m_AppOpenDone)) done(m_AppOpen == Load::Ready ? "" : kNoFill);
  }
  if (m_Showing == Showing::None) return;
  HoldGame(true);
  m_Elapsed += Time::unscaledDeltaTime();
  if (m_Showing == Showing::Rewarded) {
    const float length = settings.videoSeconds;
    if (!m_Rewarded_Paid && m_Elapsed >= length) {
      // Set before the event, so the reward is paid once per showing. With a length of 5 s it is
      // paid at 5 s, and the card closes by itself at 6 s, after kRewardShownSeconds.
      m_Rewarded_Paid = true;
      if (m_Countdown) m_Countdown->SetText("Reward earned!");
      if (m_Skip) m_Skip->gameObject()->SetActive(false);
      if (events.rewarded) events.rewarded();
    }
    if (!m_Rewarded_Paid) {
      if (m_Progress) m_Progress->SetFillAmount(m_Elapsed / length);
      // Adding 0.999 before the cut rounds up: 3.8 s left gives 4.799 and shows 4, so the count
      // does not reach 0 before the reward. The text is set only when the number changes.
      const int left = static_cast<int>(length - m_Elapsed + 0.999f);
      if (m_Countdown) {
        std::string text = "Reward in " + std::to_string(left) + " s";
        if (text != m_Countdown->text()) m_Countdown->SetText(std::move(text));
      }
    } else if (m_Elapsed >= length + kRewardShownSeconds) {
      Close();
    }
  } else if (m_Elapsed >= kInterstitialSeconds) {
    // Interstitials and app-open advertisements share this fixed length; their Close button can
    // end them sooner.
    Close();
  } else if (m_Progress) {
    m_Progress->SetFillAmount(m_Elapsed / kInterstitialSeconds);
  }
}

// Resets everything the previous showing may have changed, including the button hidden when a
// reward was paid.
void HouseAds::ShowCard(Showing kind) {
  const bool rewarded = kind == Showing::Rewarded;
  if (m_Title) m_Title->SetText(kind == Showing::AppOpen ? "Welcome back to Thornvale" : "Thornvale Outfitters");
  if (m_Line)
    m_Line->SetText(rewarded ? "Watch to the end for your reward."
                             : "Iron tools outlast stone ones. Smelt ore at the furnace, then craft at the anvil.");
  if (m_Tag) m_Tag->SetText(rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT");
  if (m_Countdown) m_Countdown->SetText(rewarded ? "Reward in " + std::to_string(static_cast<int>(settings.videoSeconds + 0.999f)) + " s" : "");
  if (m_Progress) m_Progress->SetFillAmount(0);
  if (m_Skip) m_Skip->gameObject()->SetActive(rewarded);
  if (m_Close) m_Close->gameObject()->SetActive(!rewarded);
}

void HouseAds::Open(Showing kind, const std::string& placement) {
  m_Showing = kind;
  m_Placement = placement;
  m_Elapsed = 0;
  m_Rewarded_Paid = false;
  ++m_Shown;
  ShowCard(kind);
  HoldGame(true);
  if (m_Overlay) {
    // Moves the card in front of the banner, which shares its canvas and was created later.
    m_Overlay->transform()->SetAsLastSibling();
    m_Overlay->SetActive(true);
  }
  Log::Info(std::string(kind == Showing::Rewarded ? "Rewarded video" : "Advertisement") + " shown" +
            (placement.empty() ? std::string() : " for " + placement) + ".");
}

void HouseAds::ShowInterstitial(const std::string& placement) {
  if (m_Showing != Showing::None || m_Interstitial != Load::Ready) {
    if (events.interstitialShowFailed) events.interstitialShowFailed(kNoFill);
    return;
  }
  // One load serves one showing; the next needs a new LoadInterstitial. The opened event comes
  // last, when the overlay is already up.
  m_Interstitial = Load::None;
  Open(Showing::Interstitial, placement);
  if (events.interstitialOpened) events.interstitialOpened();
}

void HouseAds::ShowRewardedVideo(const std::string& placement) {
  if (m_Showing != Showing::None || m_Rewarded != Load::Ready) {
    if (events.rewardedShowFailed) events.rewardedShowFailed(kNoFill);
    return;
  }
  m_Rewarded = Load::None;
  Open(Showing::Rewarded, placement);
  if (events.rewardedOpened) events.rewardedOpened();
}

void HouseAds::ShowAppOpen() {
  if (m_Showing != Showing::None || m_AppOpen != Load::Ready) {
    if (events.appOpenFailedToPresent) events.appOpenFailedToPresent(kNoFill);
    return;
  }
  m_AppOpen = Load::None;
  Open(Showing::AppOpen, "");
  if (events.appOpenPresented) events.appOpenPresented();
}

// Refused once the reward is paid; before that, closing here sends rewardedClosed without
// rewarded.
void HouseAds::Skip() {
  if (m_Showing != Showing::Rewarded || m_Rewarded_Paid) return;
  Log::Info("Rewarded video skipped.");
  Close();
}

void HouseAds::Close() {
  const Showing was = m_Showing;
  if (was == Showing::None) return;
  // Cleared before the events, which come last: a listener can then open the next advertisement at
  // once, and nothing below hides it again. `was` keeps the kind that ended for choosing the
  // event.
  m_Showing = Showing::None;
  HoldGame(false);
  if (m_Overlay) m_Overlay->SetActive(false);
  if (was == Showing::Rewarded && events.rewardedClosed) events.rewardedClosed();
  if (was == Showing::Interstitial && events.interstitialClosed) events.interstitialClosed();
  if (was == Showing::AppOpen && events.appOpenDismissed) events.appOpenDismissed();
}

void HouseAds::LoadBanner(BannerType type, BannerPosition position) {
  // Large banners are not served: the call ends without an event and leaves the strip as it is.
  if (type == BannerType::Large_Banner || !m_Initialized) return;
  if (m_Banner) {
    RectTransform* rt = RectTransform::Of(m_Banner.get());
    const bool top = position == BannerPosition::TOP;
    // Anchor and pivot move together: y = 1 for both hangs the strip from the top edge, y = 0
    // stands it on the bottom one, wholly on screen either way.
    rt->SetAnchors({0.5f, top ? 1.f : 0.f}, {0.5f, top ? 1.f : 0.f});
    rt->SetPivot({0.5f, top ? 1.f : 0.f});
  }
  m_BannerLoaded = true;
  if (events.bannerLoaded) events.bannerLoaded();
}

// Loading does not show the strip; this call does, and it has no effect before LoadBanner or after
// DestroyBanner.
void HouseAds::DisplayBanner() {
  if (m_BannerLoaded && m_Banner) m_Banner->SetActive(true);
}

void HouseAds::HideBanner() {
  if (m_Banner) m_Banner->SetActive(false);
}

void HouseAds::DestroyBanner() {
  // The strip itself is kept, so another LoadBanner can bring it back.
  m_BannerLoaded = false;
  HideBanner();
}

}  // namespace Thornvale
