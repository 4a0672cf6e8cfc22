/*
 * Builds the shop, reward box, daily rewards and character store as panels of one canvas, with a
 * rank-up popup beside them, and shows one panel at a time. Each builder starts from the shared
 * board, which is switched off, adds its logic to the panel's root and hands the root to the
 * EconomyScreens host. Open and Close then switch the roots on and off. Callbacks that change a
 * balance or claim a day find the host through its instance at the moment they run, and the host
 * rewrites the labels of the four panels.
 */
#include "game/scenes/economy_screens.h"

#include "game/scenes/economy_wiring.h"

#include "core/game_controller.h"
#include "economy/daily_rewards.h"
#include "economy/energy.h"
#include "economy/item_shop.h"
#include "economy/reward_box.h"
#include "economy/selection_store_handler.h"
#include "economy/store_script_handler.h"
#include "economy/ui_kit.h"
#include "economy/xp_manager.h"
#include "economy/wall_clock.h"
#include "shell/main_menu_manager.h"
#include "items/item_database.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"

namespace Thornvale {

using namespace UIKit;

namespace {

constexpr int kScreensOrder = 500;

// Energy.RewardedAd's reward without a meter on screen: one unit, when not full.
bool AddEnergyUnit() {
  // Room is read before the reward is given, because the reward itself may fill the meter. The
  // answer says whether there was room beforehand, which is what the message after the video
  // reports.
  if (Energy* meter = Energy::Instance()) {
    const bool room = meter->currentEnergy < static_cast<float>(meter->maxEnergy);
    meter->RewardedAd();
    return room;
  }
  const WallTime now = WallClock::CurrentTime();
  const std::chrono::seconds duration{kEnergyRestoreMinutes * 60};
  // With no meter in the scene the saved state is worked on directly. Refill comes before the test
  // for a full meter, so energy regained with time counts towards the limit; a state found full is
  // left unsaved here.
  EnergyState s = EnergyState::Load(now, duration);
  s.Refill(now, duration, kMaxEnergy);
  if (s.current >= static_cast<float>(kMaxEnergy)) {
    Log::Info(Energy::kFull);
    return false;
  }
  s.current += 1;
  s.Save();
  Prefs::Save();
  return true;
}

// Made on the first call and shared after that by the board headers, the reward table, the day
// tiles and the price tag, so a change here shows in all of them.
SpriteRef CoinSprite() {
  static SpriteRef s = Sprite::FromShape("Coin", {SpriteShape::Kind::Circle, kGold, "C", Color{0.45f, 0.3f, 0.05f, 1}});
  return s;
}
SpriteRef GemSprite() {
  static SpriteRef s = Sprite::FromShape("Gem", {SpriteShape::Kind::Diamond, kGem, "", Color::black()});
  return s;
}

// The white box leaves the sprite its own colours. A null sprite is accepted: the reward tiles
// start without one.
GameObject* Icon(Transform* parent, const char* name, SpriteRef sprite, Vector2 at, float size) {
  GameObject* go = Box(parent, name, at, {size, size}, Color::white());
  Image* image = go->GetComponent<Image>();
  image->sprite = std::move(sprite);
  image->preserveAspect = true;
  return go;
}

// The frame every screen shares: a dimmed background, the board, its title, the player's coins
// and gems, and a close button. Answers the board.
Transform* Frame(Transform* canvas, GameObject*& root, const char* name, const char* title, Vector2 size,
                 Text** coins, Text** gems) {
  root = Cover(canvas, name, Color{0.02f, 0.02f, 0.03f, 0.72f});
  GameObject* board = Box(root->transform(), "Board", {0, 0}, size, kPanel);
  Transform* b = board->transform();
  // Positions count from the middle of the board. Half the height less 55 centres the 110 high
  // header just under the top edge: on the shop's 1020 high board that is y 455, with the header
  // reaching from 400 to 510.
  Box(b, "Header", {0, size.y / 2 - 55}, {size.x, 110}, Color{0.3f, 0.2f, 0.09f, 1});
  Label(b, "Title", title, 56, {-size.x / 2 + 330, size.y / 2 - 55}, {600, 90});
  // The labels \"Coins\" and \"Gems\" made here are found again by name in RefreshBalances.
  // Renaming one cuts it off from that refresh, and a second object of the same name on a board
  // could be taken for it.
  Icon(b, "Coin", CoinSprite(), {size.x / 2 - 520, size.y / 2 - 55}, 56);
  *coins = Label(b, "Coins", "0", 40, {size.x / 2 - 420, size.y / 2 - 55}, {140, 60}, kGold);
  Icon(b, "Gem", GemSprite(), {size.x / 2 - 320, size.y / 2 - 55}, 50);
  *gems = Label(b, "Gems", "0", 40, {size.x / 2 - 230, size.y / 2 - 55}, {120, 60}, kGem);
  (*coins)->alignment = (*gems)->alignment = TextAnchor::MiddleLeft;
  MakeButton(b, "Close", "X", {size.x / 2 - 70, size.y / 2 - 55}, {84, 84}, kRed, [] {
    if (EconomyScreens* s = EconomyScreens::instance()) s->Close();
  });
  // Off until Open shows it. The builders go on adding children and components to the root while
  // it is inactive.
  root->SetActive(false);
  return b;
}

// One unit of energy for a watched video (nothing beyond a full meter).
bool EnergyVideo(std::function<void(const std::string&)> tell) {
  // The returned value says only whether a video was offered; the outcome comes through `tell`
  // when the advertisement answers. The callback holds its own copy of `tell`, as it may run after
  // this function has returned.
  AdsManager* ads = AdsManager::instance();
  return ads && ads->RequestRewardedVideo("Energy", [tell](bool watched) {
    if (!watched) {
      tell("The video was not watched to the end: no energy.");
      return;
    }
    tell(AddEnergyUnit() ? "+1 energy." : "Your energy is full already.");
  });
}

// A shop card: child 0 the name, child 1 the icon, child 2 the price (the shop fills them in).
TemplateRef ShopCard() {
  return MakeTemplate("Shop Card", [](GameObject& card) {
    Transform* t = card.transform();
    RectTransform::Of(&card)->SetSizeDelta({290, 300});
    Image* back = card.AddComponent<Image>();
    // White, so that the button's colours below show as they are given rather than darkened by the
    // image.
    back->color = Color::white();
    Button* button = card.AddComponent<Button>();
    button->targetGraphic = back;
    button->colors.normalColor = kCard;
    button->colors.highlightedColor = button->colors.selectedColor = Color{0.32f, 0.25f, 0.17f, 1};
    button->colors.pressedColor = Color{0.16f, 0.12f, 0.08f, 1};
    // The shop reaches the parts by their place among the children, so anything added to the card
    // belongs after the price.
    Label(t, "Name", "", 28, {0, -78}, {280, 40});
    GameObject* icon = Box(t, "Icon", {0, 45}, {170, 170}, Color::white());
    icon->GetComponent<Image>()->preserveAspect = true;
    Label(t, "Price", "", 32, {0, -122}, {220, 40}, kGold);
  });
}

// The sizes passed in are worked out from the cells: three columns of 290 with two gaps of 16 make
// 902, and two rows of 300 with one gap make 616. A seventh card starts a third row, for which
// that height has no room.
Transform* Grid(Transform* parent, const char* name, Vector2 at, Vector2 size) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  RectTransform::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  auto* grid = go->AddComponent<GridLayoutGroup>();
  grid->cellSize = {290, 300};
  grid->spacing = {16, 16};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  return go->transform();
}

void BuildShop(EconomyScreens& host, Transform* canvas) {
  GameObject* root = nullptr;
  Text *coins = nullptr, *gems = nullptr;
  Transform* b = Frame(canvas, root, "Shop", "Shop", {1880, 1020}, &coins, &gems);
  Label(b, "Supplies Title", "Supplies", 38, {-470, 360}, {900, 50}, kMuted);
  Label(b, "Tools Title", "Tools", 38, {470, 360}, {900, 50}, kMuted);
  Box(b, "Divider", {0, 20}, {4, 640}, Color{0.3f, 0.23f, 0.15f, 1});
  auto* shop = root->AddComponent<ItemShop>();
  shop->itemParent = Grid(b, "Supplies", {-470, 20}, {902, 616});
  shop->toolParent = Grid(b, "Tools", {470, 20}, {902, 616});
  shop->itemPrefab = shop->toolPrefab = ShopCard();
  shop->coinText = coins;
  shop->gemsText = gems;
  shop->statusText = Label(b, "Status", "Click an item to buy it. It goes into your inventory.", 32, {0, -350},
                           {1700, 50}, kText);
  Label(b, "Hint", "Prices in coins. Only what fits into the inventory is paid for.", 26, {0, -410}, {1700, 40},
        kMuted);
  // Out of energy, the menu sends the player here: a video buys one unit.
  Ref<ItemShop> ref(shop);
  // The shop is checked at the click and once more when the video ends, since it may be gone by
  // then. A refused offer is reported at once from the returned value.
  MakeButton(b, "Energy Video", "+1 Energy: watch a video", {-20, 445}, {470, 80}, kGreen, [ref] {
    if (!ref) return;
    const bool offered = EnergyVideo([ref](const std::string& outcome) {
      if (ref && ref->statusText) ref->statusText->SetText(outcome);
    });
    if (!offered && ref->statusText) ref->statusText->SetText(RewardBox::kNoVideo);
  });
  ShopCatalogue catalogue;
  std::vector<std::string> errors;
  // A failed load does not stop the building: each error is logged and the shop goes on with
  // whatever the catalogue holds.
  if (!ShopCatalogue::LoadDefault(catalogue, errors))
    for (const std::string& e : errors) Log::Error("The shop: " + e);
  const auto db = GameController::ItemDatabase();
  // Works on a copy of the list and returns it with the icons filled in. An entry whose name the
  // database does not know, or any entry when there is no database, is logged but stays in the
  // list without an icon from here.
  auto iconed = [&db](std::vector<StoreItems> list) {
    for (StoreItems& e : list)
      if (ItemDataPtr item = db ? db->FindItem(e.itemName) : nullptr)
        e.itemIcon = item->Icon();
      else
        Log::Error("The shop sells '" + e.itemName + "', which is no item of the game.");
    return list;
  };
  shop->items = iconed(catalogue.items);
  shop->tools = iconed(catalogue.tools);
  shop->onBalanceChanged = [] {
    if (EconomyScreens* s = EconomyScreens::instance()) s->RefreshBalances();
  };
  host.shop = root;
  host.shopLogic = shop;
}

void BuildRewardBox(EconomyScreens& host, Transform* canvas) {
  GameObject* root = nullptr;
  Text *coins = nullptr, *gems = nullptr;
  Transform* b = Frame(canvas, root, "Reward Box", "Reward Box", {1600, 900}, &coins, &gems);
  Label(b, "Line", "Watch a short video for each reward. Six rewards, then the box refills after a while.", 30,
        {0, 250}, {1500, 50}, kMuted);
  // Tiles and marks hang under two parents of the same place and size, so child i of one lies
  // exactly over child i of the other. The marks' parent is created second and is therefore drawn
  // on top.
  GameObject* rows = root->scene()->CreateGameObject("Rewards", b);
  RectTransform::Place(rows, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1500, 260});
  GameObject* marks = root->scene()->CreateGameObject("Check Marks", b);
  RectTransform::Place(marks, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1500, 260});
  auto* box = root->AddComponent<RewardBox>();
  // Coins for the first rewards, gems for the third and the last (scene data, chosen so a full
  // box is worth about two levels' coins).
  const UserReward rewards[RewardBox::TOTAL_REWARDS] = {
      {UserRewardType::Coins, CoinSprite(), 25}, {UserRewardType::Coins, CoinSprite(), 50},
      {UserRewardType::Gems, GemSprite(), 5},    {UserRewardType::Coins, CoinSprite(), 75},
      {UserRewardType::Coins, CoinSprite(), 100}, {UserRewardType::Gems, GemSprite(), 15}};
  for (int i = 0; i < RewardBox::TOTAL_REWARDS; ++i) {
    box->userRewards[static_cast<size_t>(i)] = rewards[i];
    // Six tiles centred on the board: x runs from -625 to 625 in steps of 250, which leaves 30
    // between tiles 220 wide. Another number of rewards needs a new start and step.
    const float x = -625.f + 250.f * static_cast<float>(i);
    GameObject* tile = Box(rows->transform(), "Reward", {x, 0}, {220, 250}, kCard);
    Label(tile->transform(), "Kind", rewards[i].RewardType == UserRewardType::Gems ? "Gems" : "Coins", 26, {0, 95},
          {200, 40}, kMuted);
    // Icon and amount stay blank here; the sprite and the number travel to the box in userRewards,
    // set above at the same index.
    Icon(tile->transform(), "Icon", nullptr, {0, 10}, 110);
    Label(tile->transform(), "Amount", "", 40, {0, -85}, {200, 50},
          rewards[i].RewardType == UserRewardType::Gems ? kGem : kGold);
    GameObject* mark = Box(marks->transform(), "Taken", {x, 0}, {220, 250}, Color{0.16f, 0.3f, 0.17f, 1});
    Label(mark->transform(), "Tick", "Taken", 40, {0, 0}, {200, 60}, Color{0.7f, 0.95f, 0.7f, 1});
    mark->SetActive(false);
  }
  box->rewardsParent = rows->transform();
  box->rewardsCheckMarksParent = marks->transform();
  box->progressBarFill = Bar(b, "Progress", {0, -160}, {1200, 40}, kGold);
  // The sixes written out here, on the badge and in the texts do not follow TOTAL_REWARDS.
  // Changing that count means changing them as well, along with the reward table.
  box->watchedAdsText = Label(b, "Watched", "0/6", 32, {680, -160}, {140, 50});
  GameObject* badge = Box(b, "Remaining", {225, -232}, {64, 64}, kRed);
  badge->GetComponent<Image>()->sprite = Sprite::FromShape("Badge", {SpriteShape::Kind::Circle, Color{0.85f, 0.2f, 0.15f, 1}, "", Color::black()});
  Label(badge->transform(), "Count", "6", 32, {0, 0}, {64, 64});
  box->remainingAdsBadge = badge;
  box->watchAdButton = MakeButton(b, "Watch", "Watch a video", {0, -275}, {440, 96}, kGreen);
  // The badge was made before the button and would be drawn beneath it. Moved to the end, it sits
  // over the button's upper right corner, which lies at (220, -227).
  badge->transform()->SetAsLastSibling();
  // Same place and size as the row of tiles and created after it, so while shown it covers both
  // tiles and marks.
  GameObject* none = Box(b, "No More Rewards", {0, 40}, {1500, 260}, Color{0.1f, 0.08f, 0.06f, 0.94f});
  Label(none->transform(), "Text", "All six rewards are taken.", 44, {0, 40}, {1400, 70});
  box->waitText = Label(none->transform(), "Wait", "", 34, {0, -40}, {1400, 60}, kMuted);
  none->SetActive(false);
  box->noMoreRewardsPanel = none;
  box->coinsText = coins;
  box->gemsText = gems;
  box->statusText = Label(b, "Status", "", 28, {0, -370}, {1400, 44}, kMuted);
  // Each reward is a rewarded video of the advertising facade.
  box->showVideo = [](std::function<void(bool)> done) {
    // Both the video's callback and the refusal below need the function that was moved out of
    // `done`, so they share it. With no ads manager, or a refused request, the box is told false
    // at once instead of waiting for an answer.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    AdsManager* ads = AdsManager::instance();
    if (!ads || !ads->RequestRewardedVideo("Reward_Box", [answer](bool watched) { (*answer)(watched); })) (*answer)(false);
  };
  // An hour between two full boxes: long enough to matter, short enough for one sitting.
  box->waitTimeToActivateRewards = 60;
  box->onBalanceChanged = [] {
    if (EconomyScreens* s = EconomyScreens::instance()) s->RefreshBalances();
  };
  host.rewardBox = root;
  host.rewardBoxLogic = box;
}

void BuildDailyRewards(EconomyScreens& host, Transform* canvas) {
  GameObject* root = nullptr;
  Text *coins = nullptr, *gems = nullptr;
  Transform* b = Frame(canvas, root, "Daily Rewards", "Daily Rewards", {1600, 800}, &coins, &gems);
  const DailyRewards& calendar = DailyRewards::instance();
  for (size_t i = 0; i < calendar.rewards.size(); ++i) {
    // Laid out for seven days: x runs from -630 to 630 in steps of 210, with 20 between tiles. The
    // count comes from the calendar, and an eighth tile would be centred at 840, beyond the
    // board's edge at 800.
    const float x = -630.f + 210.f * static_cast<float>(i);
    GameObject* tile = Box(b, "Day", {x, 60}, {190, 240}, kCard);
    // Today's prize wears a gold frame; a claimed day is covered by its mark, as in the reward box.
    GameObject* today = Box(tile->transform(), "Today", {0, 0}, {190, 240}, Color::white());
    today->GetComponent<Image>()->sprite = Sprite::FromShape("Today Frame", {SpriteShape::Kind::Frame, kGold, "", Color::black()});
    today->SetActive(false);
    Label(tile->transform(), "Name", "Day " + std::to_string(i + 1), 30, {0, 85}, {180, 40}, kMuted);
    Icon(tile->transform(), "Icon", CoinSprite(), {0, 5}, 90);
    Label(tile->transform(), "Amount", std::to_string(calendar.rewards[i].reward), 38, {0, -80}, {180, 50}, kGold);
    // Created last in the tile, so it is drawn over the name, icon and amount, which show through
    // faintly.
    GameObject* mark = Box(tile->transform(), "Claimed", {0, 0}, {190, 240}, Color{0.16f, 0.3f, 0.17f, 0.93f});
    Label(mark->transform(), "Tick", "Claimed", 34, {0, 0}, {180, 60}, Color{0.7f, 0.95f, 0.7f, 1});
    mark->SetActive(false);
    // The index in this list is the zero-based day that RefreshDaily asks the calendar about, so
    // tiles must be added in calendar order.
    host.dailyTiles.push_back({tile, today, mark});
  }
  host.dailyStatus = Label(b, "Status", "", 32, {0, -150}, {1400, 50}, kMuted);
  host.dailyClaim = MakeButton(b, "Claim", "Claim today's reward", {0, -260}, {520, 96}, kGreen, [] {
    // A negative answer means nothing was claimed. The screen is refreshed either way, so the
    // button and the marks match the calendar after the click.
    if (DailyRewards::instance().Claim(WallClock::CurrentTime()) < 0) Log::Info("Today's reward was claimed already.");
    if (EconomyScreens* s = EconomyScreens::instance()) s->RefreshDaily();
  });
  auto* pay = root->AddComponent<IntegrationDailyRewards>();
  pay->onBalanceChanged = [] {
    if (EconomyScreens* s = EconomyScreens::instance()) s->RefreshBalances();
  };
  // It listens to claims only while its screen is up; claims come only from its button.
  host.dailyRewards = root;
}

void BuildCharacterStore(EconomyScreens& host, Transform* canvas) {
  GameObject* root = nullptr;
  Text *coins = nullptr, *gems = nullptr;
  Transform* b = Frame(canvas, root, "Characters", "Characters", {1400, 900}, &coins, &gems);
  auto* store = root->AddComponent<SelectionStoreHandler>();
  struct Look {
    const char* name;
    Color coat, skin;
  };
  const Look looks[] = {{"Wanderer", {0.35f, 0.42f, 0.25f, 1}, {0.9f, 0.75f, 0.6f, 1}},
                        {"Trapper", {0.5f, 0.33f, 0.18f, 1}, {0.8f, 0.62f, 0.48f, 1}},
                        {"Smith", {0.3f, 0.3f, 0.34f, 1}, {0.62f, 0.45f, 0.34f, 1}},
                        {"Ranger", {0.18f, 0.3f, 0.22f, 1}, {0.95f, 0.8f, 0.66f, 1}}};
  for (const Look& look : looks) {
    GameObject* figure = root->scene()->CreateGameObject(look.name, b);
    RectTransform::Place(figure, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {400, 520});
    Box(figure->transform(), "Legs", {0, -170}, {130, 160}, Color{0.2f, 0.16f, 0.12f, 1});
    Box(figure->transform(), "Coat", {0, -10}, {200, 220}, look.coat);
    Icon(figure->transform(), "Head", Sprite::FromShape("Head", {SpriteShape::Kind::Circle, look.skin, "", Color::black()}),
         {0, 160}, 120);
    Label(figure->transform(), "Name", look.name, 40, {0, 245}, {400, 50});
    figure->SetActive(false);
    // The store receives the figures in the order of `looks`, all of them switched off, so
    // reordering that table changes which index stands for which character.
    store->objectSelected.emplace_back(figure);
  }
  store->leftButton = MakeButton(b, "Left", "<", {-420, 40}, {110, 110}, kCard, [store = Ref<SelectionStoreHandler>(store)] {
                        if (store) store->leftRightState(false);
                      })->gameObject();
  store->rightButton = MakeButton(b, "Right", ">", {420, 40}, {110, 110}, kCard, [store = Ref<SelectionStoreHandler>(store)] {
                         if (store) store->leftRightState(true);
                       })->gameObject();
  GameObject* cost = Box(b, "Cost", {0, -265}, {300, 60}, Color{0.12f, 0.09f, 0.05f, 1});
  Icon(cost->transform(), "Coin", CoinSprite(), {-90, 0}, 44);
  store->costOfPlayerText = Label(cost->transform(), "Price", "", 36, {30, 0}, {200, 60}, kGold);
  store->costOfPlayer = cost;
  Ref<SelectionStoreHandler> ref(store);
  store->buyPlayer = MakeButton(b, "Buy", "Buy", {0, -360}, {360, 90}, kGreen, [ref] {
                       // The store is given no balance callback here, so the button refreshes the
                       // panels itself, whether or not the purchase went through.
                       if (ref) ref->buyProduct();
                       if (EconomyScreens* s = EconomyScreens::instance()) s->RefreshBalances();
                     })->gameObject();
  store->selectPlayer = MakeButton(b, "Select", "Play as this one", {0, -320}, {420, 90}, kGreen, [ref] {
                          if (ref) ref->selectedPlayer();
                        })->gameObject();
  // The store is a screen over the menu: play starts the menu's way, through the energy gate
  // and its loading panel. Where there is no menu (a screen built elsewhere) the choice is kept
  // and the store closes.
  store->onPlay = [] {
    if (EconomyScreens* s = EconomyScreens::instance()) s->Close();
    if (MainMenu_Manager* menu = MainMenu_Manager::mmsh()) menu->Play();
  };
  store->notEnoughCoins = Label(b, "Not Enough", "Not enough coins.", 32, {0, -200}, {600, 50}, Color{1, 0.5f, 0.4f, 1})
                              ->gameObject();
  store->notEnoughCoins->SetActive(false);
  // The store takes just the coin label. The gem label needs no owner here, because
  // RefreshBalances finds it on the board by name.
  store->UserCoinsText = coins;
  host.characterStore = root;
  host.characters = store;
  (void)gems;
}

}  // namespace

// The host that woke last is the one the button callbacks reach.
void EconomyScreens::Awake() { s_Instance = this; }

void EconomyScreens::OnDestroy() {
  // Cleared only if it still points here, so an old host being destroyed after a new one woke does
  // not wipe out the new one.
  if (s_Instance.get() == this) s_Instance = nullptr;
}

// The switch has no default, which lets a compiler that checks enum switches point out a forgotten
// kind. The last return covers a value outside the enum.
const char* EconomyScreens::Name(Kind kind) {
  switch (kind) {
    case Kind::None: return "none";
    case Kind::Shop: return "shop";
    case Kind::RewardBox: return "rewardBox";
    case Kind::DailyRewards: return "dailyRewards";
    case Kind::CharacterStore: return "characterStore";
  }
  return "none";
}

// Null for None and for a panel that was not built or is gone. Open and Close both rely on that
// null instead of testing the kind themselves.
GameObject* EconomyScreens::Panel(Kind kind) const {
  switch (kind) {
    case Kind::Shop: return shop.get();
    case Kind::RewardBox: return rewardBox.get();
    case Kind::DailyRewards: return dailyRewards.get();
    case Kind::CharacterStore: return characterStore.get();
    case Kind::None: break;
  }
  return nullptr;
}

// The panel is looked up before anything is closed, so a request that cannot be met returns false
// and leaves the current screen up. Asking for None is such a request; use Close for that. Opening
// the screen already shown switches it off and on again.
bool EconomyScreens::Open(Kind kind) {
  GameObject* panel = Panel(kind);
  if (!panel) return false;
  Close();
  panel->SetActive(true);
  m_Open = kind;
  if (kind == Kind::DailyRewards) RefreshDaily();
  if (kind == Kind::RewardBox && rewardBoxLogic) rewardBoxLogic->Refresh();
  RefreshBalances();
  return true;
}

// May be called with nothing open: None has no panel, so there is nothing to switch off.
void EconomyScreens::Close() {
  if (GameObject* panel = Panel(m_Open)) panel->SetActive(false);
  m_Open = Kind::None;
}

void EconomyScreens::RefreshBalances() {
  const std::string coins = std::to_string(StoreScriptHandler::Coins());
  const std::string gems = std::to_string(StoreScriptHandler::Gems());
  // Hidden panels are rewritten too, so a purchase in one screen does not leave an old balance on
  // another. Panels and labels that are missing are skipped.
  for (GameObject* panel : {shop.get(), rewardBox.get(), dailyRewards.get(), characterStore.get()}) {
    if (!panel) continue;
    if (Transform* c = panel->transform()->FindDeep("Coins"))
      if (Text* t = c->gameObject()->GetComponent<Text>()) t->SetText(coins);
    if (Transform* g = panel->transform()->FindDeep("Gems"))
      if (Text* t = g->gameObject()->GetComponent<Text>()) t->SetText(gems);
  }
}

void EconomyScreens::RefreshDaily() {
  const DailyRewards& calendar = DailyRewards::instance();
  const bool ready = calendar.CanClaim(WallClock::CurrentTime());
  // The day counts from zero and is shown from one: day 2 gives the text \"Day 3\" and the gold
  // frame on the third tile. Once today's reward is claimed `ready` is false, so no tile wears the
  // frame and the button is off.
  const int day = calendar.nextDay();
  if (dailyStatus)
    dailyStatus->SetText(ready ? "Day " + std::to_string(day + 1) + ": " + std::to_string(calendar.GetReward(day).reward) +
                                     " coins are waiting for you."
                               : std::string("Come back tomorrow for the next day's reward."));
  if (dailyClaim) dailyClaim->SetInteractable(ready);
  const WallTime now = WallClock::CurrentTime();
  for (size_t i = 0; i < dailyTiles.size(); ++i) {
    const DailyTile& tile = dailyTiles[i];
    const bool claimed = calendar.Claimed(static_cast<int>(i), now);
    if (tile.claimed) tile.claimed->SetActive(claimed);
    if (tile.today) tile.today->SetActive(ready && static_cast<int>(i) == day);
  }
  RefreshBalances();
}

// The host is added before the builders run, as they write their panels into its fields. Run it
// once per canvas: the day tiles are appended to the host's list, not replaced.
EconomyScreens* BuildEconomyScreens(Scene& scene) {
  GameObject* canvasGo = scene.CreateGameObject("Economy Screens");
  Canvas* canvas = canvasGo->AddComponent<Canvas>();
  canvas->sortingOrder = kScreensOrder;
  auto* host = canvasGo->AddComponent<EconomyScreens>();
  Transform* c = canvasGo->transform();
  BuildShop(*host, c);
  BuildRewardBox(*host, c);
  BuildDailyRewards(*host, c);
  BuildCharacterStore(*host, c);
  // The rank-up popup: experience is awarded in play (a finished level) and on the menus.
  GameObject* popup = Box(c, "Rank Up", {0, 250}, {620, 170}, kPanel);
  Box(popup->transform(), "Band", {0, 50}, {620, 70}, Color{0.3f, 0.2f, 0.09f, 1});
  Label(popup->transform(), "Title", "Rank up!", 48, {0, 50}, {600, 70}, kGold);
  // Placed on the canvas object, which stays on, and not on the popup, which starts switched off.
  // The popup is created after the four panels, so it is drawn over an open screen.
  auto* xp = canvasGo->AddComponent<XPManager>();
  Label(popup->transform(), "Prefix", "You are now rank", 34, {-40, -35}, {420, 60});
  // The rank has a label apart from the sentence before it, so a new rank replaces the number
  // alone.
  xp->ranktextpu = Label(popup->transform(), "Rank", "", 44, {200, -35}, {120, 60}, kGold);
  popup->SetActive(false);
  xp->LEVELUP = popup;
  xp->levelUpSeconds = 2.5f;
  return host;
}

}  // namespace Thornvale
