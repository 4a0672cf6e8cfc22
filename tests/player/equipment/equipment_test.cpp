/*
 * Exercises held equipment from the hotbar to its effect: a stack put in a slot and selected is
 * drawn by the manager, and attacks, aiming and holstering then go through the player's event
 * handler while simulated time is stepped. Results are read back from item durability, recorded
 * damage, played clips, log lines and HUD messages. The fixture hangs one held object of each kind
 * under a rig at eye height, each carrying the name of its entry in the test item table. Order
 * matters in the tests: equip, step past the draw wait, and only then attack.
 */
#include <algorithm>
#include <cmath>

#include "core/damage.h"
#include "inventory/hotbar.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/light.h"
#include "platform/time/time.h"
#include "player/equipment/fp_bow.h"
#include "player/equipment/fp_hitscan.h"
#include "player/equipment/fp_hitscan_animator.h"
#include "player/equipment/fp_manager.h"
#include "player/equipment/fp_spear.h"
#include "player/equipment/fp_tool.h"
#include "player/equipment/fp_torch.h"
#include "player/interaction/mineable_object.h"
#include "player/equipment/shafted_projectile.h"
#include "tests/player/interaction/interaction_fixture.h"
#include "world/surface_database.h"

namespace Thornvale {
namespace {

// Takes hits the way an entity's hit box does, and remembers them.
class DamageProbe : public Component, public IDamageable {
 public:
  // Stored by value, since the event arrives by reference and a test reads it after the call has
  // returned.
  std::vector<HealthEventData> hits;
  void ReceiveDamage(HealthEventData& data) override { hits.push_back(data); }
};

// The name is the handle: tests later ask the audio system for the plays of a clip by this string.
AudioClipRef Clip(const char* name) {
  std::vector<float> samples(100, 0.1f);
  return AudioClip::Create(name, samples, 1, 1000);
}

class EquipmentTest : public Testing::InteractionTest {
 protected:
  // Runs after the base fixture has made the camera, which the manager is given here, and before
  // the build bracket is closed.
  void BuildPlayer(GameObject* p) override {
    GameObject* rig = Create("FP Rig", p->transform());
    // The same offset as the view camera, so held objects sit at the eye and box distances can be
    // read from either.
    rig->transform()->SetLocalPosition({0, 1.6f, 0});
    axe = Held<FPTool>(rig, "Axe");
    axe->m_ToolPurposes = {ToolPurpose::CutWood};
    pickaxe = Held<FPTool>(rig, "Pickaxe");
    pickaxe->m_ToolPurposes = {ToolPurpose::BreakRocks};
    spear = Held<FPSpear>(rig, "Spear");
    spear->m_SpearPrefab = Projectile("Thrown Spear");
    rifle = Held<FPHitscan>(rig, "Rifle");
    // Without spread a shot follows the view ray exactly, which the target 75 units away in the
    // damage test depends on.
    rifle->m_NormalSpread = rifle->m_AimSpread = 0;
    torch = Held<FPTorch>(rig, "Torch");
    torch->m_Light = torch->gameObject()->AddComponent<Light>();
    // No arrow prefab is assigned, and the bow test expects the error that this logs.
    bow = Held<FPBow>(rig, "Bow");
    manager = p->AddComponent<FPManager>();
    manager->m_WorldCamera = camera;
  }
  // Called after the inventory screen is built, because the component goes onto the object of the
  // screen's own hotbar container.
  void BuildHud(Transform*) override { hotbar = screen.hotbar->gameObject()->AddComponent<Hotbar>(); }

  // T needs an m_ObjectName field. The same name goes to the scene object and to that field.
  template <class T>
  T* Held(GameObject* rig, const char* name) {
    T* object = Create(name, rig->transform())->AddComponent<T>();
    object->m_ObjectName = name;
    return object;
  }
  static TemplateRef Projectile(const char* name) {
    return MakeTemplate(name, [](GameObject& root) {
      root.AddComponent<BoxCollider>()->SetSize({0.05f, 0.05f, 0.5f});
      // Without gravity the projectile stays at its launch height, so a target straight ahead at
      // 1.6 is hit at any distance.
      root.AddComponent<Rigidbody>()->SetUseGravity(false);
      root.AddComponent<AudioSource>();
      root.AddComponent<ShaftedProjectile>();
    });
  }

  // Puts a stack into hotbar slot `slot`, selects it and waits until it is drawn and usable.
  SavableItemPtr Equip(const char* name, int slot = 0, float wait = 1.5f) {
    Bar(slot)->ItemHolder()->SetItem(Stack(name));
    hotbar->TrySelectSlot(slot);
    // The default of 1.5 s covers the worst case, a switch from another object: about 0.5 s to
    // holster it and about 0.75 s until the new one may attack, 1.25 s together.
    StepSeconds(wait);
    return Bar(slot)->CurrentItem();
  }
  // Use it only on items whose table entry has a Durability property. Torch and Bow have none.
  float Durability(const SavableItemPtr& item) { return item->GetPropertyValue("Durability")->Float().Current(); }
  void SetDurability(const SavableItemPtr& item, float value) {
    auto* d = item->GetPropertyValue("Durability");
    // Only the current value changes; the default is read from the old value and carried over.
    d->SetValue(ItemProperty::Type::Float, ItemProperty::Float{value, d->Float().Default()});
  }
  // Surfaces that answer every hit with the same sounds.
  SurfaceData* UseSurfaces() {
    auto surfaces = std::make_shared<SurfaceDatabase>();
    surfaces->m_DefaultSurface = std::make_shared<SurfaceData>();
    surfaces->m_DefaultSurface->m_Name = "Stone";
    surfaces->m_DefaultSurface->m_HitSounds.m_Sounds = {Clip("stone hit")};
    surfaces->m_DefaultSurface->m_ChopSounds.m_Sounds = {Clip("chop")};
    surfaces->m_DefaultSurface->m_ArrowPenetrationSounds.m_Sounds = {Clip("arrow in")};
    controller->m_SurfaceDatabase = surfaces;
    return surfaces->m_DefaultSurface.get();
  }
  // Attack times of a weapon while `frame` runs every step for `seconds`.
  std::vector<float> Shots(FPWeaponBase* weapon, float seconds, const std::function<void(float)>& frame) {
    std::vector<float> times;
    // The same callback object is handed to RemoveListener below, so it has to stay a named local.
    Callback<void()> record(weapon, [&] { times.push_back(Time::time()); });
    weapon->Attack().AddListener(record);
    const float start = Time::time();
    // The small margin keeps rounding from adding a frame. At 0.02 s per frame, 0.5 s is 25 calls,
    // the last at 0.48; a clock that reads 0.49999 must not start another.
    while (Time::time() - start < seconds - 1e-4f) {
      // Called before the step, so an attack made in the first call is recorded at time 0.
      frame(Time::time() - start);
      Step();
    }
    // The callback writes to a local vector, so it must be gone before this function returns; a
    // later shot would otherwise write to dead memory.
    weapon->Attack().RemoveListener(record);
    for (float& t : times) t -= start;
    return times;
  }

  // These stay null until SetUp has run the build hooks. They point at components in the scene,
  // and the fixture never deletes them.
  FPTool* axe = nullptr;
  FPTool* pickaxe = nullptr;
  FPSpear* spear = nullptr;
  FPHitscan* rifle = nullptr;
  FPTorch* torch = nullptr;
  FPBow* bow = nullptr;
  FPManager* manager = nullptr;
  Hotbar* hotbar = nullptr;
};

// The same item has to show up in the slot, in the player's equipped value and on the held object.
// Asking for it again is refused and leaves the axe drawn.
TEST_F(EquipmentTest, AllHeldObjectsStartSwitchedOffAndTheHotbarDrawsTheSelectedStack) {
  for (const Ref<FPObject>& o : manager->Objects()) EXPECT_FALSE(o->gameObject()->activeSelf()) << o->m_ObjectName;
  SavableItemPtr item = Equip("Axe");
  EXPECT_EQ(player->EquippedItem.Get(), item);
  EXPECT_EQ(manager->EquippedObject(), axe);
  EXPECT_TRUE(axe->IsEnabled);
  EXPECT_EQ(axe->CorrespondingItem, item);
  EXPECT_FALSE(player->ChangeEquippedItem.Try(item, false));  // already in hand
  EXPECT_TRUE(axe->IsEnabled);
}

TEST_F(EquipmentTest, SwitchingHolstersAtOnceAndDrawsAfterTheHolsterTime) {
  SavableItemPtr first = Equip("Axe");
  SavableItemPtr second = Stack("Pickaxe");
  ASSERT_TRUE(player->ChangeEquippedItem.Try(second, false));
  // Holstering has two stages. The flag drops with the request, while the object stays active for
  // the holster time: still there after 0.48 s, gone after 0.54 s with the pickaxe drawn in its
  // place.
  EXPECT_FALSE(axe->IsEnabled);
  EXPECT_TRUE(axe->gameObject()->activeSelf());
  StepSeconds(0.48f);
  EXPECT_TRUE(axe->gameObject()->activeSelf());
  EXPECT_FALSE(pickaxe->gameObject()->activeSelf());
  StepSeconds(0.06f);
  EXPECT_FALSE(axe->gameObject()->activeSelf());
  EXPECT_TRUE(pickaxe->IsEnabled);

  // With true as the second argument the holster wait is skipped, and a single step completes the
  // swap.
  ASSERT_TRUE(player->ChangeEquippedItem.Try(first, true));
  Step();
  EXPECT_FALSE(pickaxe->gameObject()->activeSelf());
  EXPECT_TRUE(axe->IsEnabled);

  ASSERT_TRUE(player->ChangeEquippedItem.Try(Stack("Wood"), true));  // nothing to hold for wood
  Step();
  EXPECT_EQ(manager->EquippedObject(), nullptr);
}

// Brackets both waits from each side. After the draw an attack is refused at 0.6 s and accepted at
// 0.76 s; after a swing it is refused at 0.5 s and accepted at 0.9 s. A held attack obeys the same
// cooldown as a single one.
TEST_F(EquipmentTest, AttacksWaitForTheDrawAndTheSwingCooldown) {
  Bar(0)->ItemHolder()->SetItem(Stack("Axe"));
  hotbar->TrySelectSlot(0);
  Step();  // drawn now
  StepSeconds(0.6f);
  EXPECT_FALSE(player->AttackOnce.Try());
  StepSeconds(0.16f);
  EXPECT_TRUE(player->AttackOnce.Try());
  StepSeconds(0.5f);
  EXPECT_FALSE(player->AttackOnce.Try());
  StepSeconds(0.4f);
  EXPECT_TRUE(player->AttackContinuously.Try());

  // The full second outlasts the swing cooldown, so the refusal that follows comes from running
  // and not from the last swing.
  player->Run.Active = true;
  StepSeconds(1);
  EXPECT_FALSE(player->AttackOnce.Try());
  player->Run.Active = false;
  // Running is off again and the cooldown is over, which leaves the inventory state as the reason
  // for this refusal.
  inventory()->SetState.Try(ET::InventoryState::Normal);
  EXPECT_FALSE(player->AttackOnce.Try());
}

TEST_F(EquipmentTest, TheSwingIsChosenByReach) {
  Equip("Axe");
  std::vector<bool> swings;
  // The listener gets true when something was in reach as the swing began. The box at 0.6 gives
  // false, the one at 0.3 gives true.
  axe->m_MeleeAttack.AddListener(Callback<void(bool)>(axe, [&](bool hit) { swings.push_back(hit); }));
  GameObject* tree = BoxAhead("Tree", 0.6f);
  Step();
  ASSERT_TRUE(player->AttackOnce.Try());
  // The added 0.5 is half the box, as in BoxAhead, so its near face ends up 0.3 from the eye. The
  // second that follows also lets the cooldown run out.
  tree->transform()->SetPosition({0, 1.6f, 0.3f + 0.5f});
  StepSeconds(1);
  ASSERT_TRUE(player->AttackOnce.Try());
  EXPECT_EQ(swings, (std::vector<bool>{false, true}));
}

TEST_F(EquipmentTest, AWornOutToolLeavesTheHotbarWhetherOrNotItHitSomethingDamageable) {
  SavableItemPtr item = Equip("Axe");
  SetDurability(item, 2);
  BoxAhead("Wall", 0.3f);
  Step();
  // Calling the hit directly bypasses the cooldown, so two hits can follow each other without a
  // step. Each costs 1: 2 becomes 1 and the tool stays, 1 becomes 0 and both the slot and the
  // equipped value are empty at once.
  axe->On_Hit();
  EXPECT_FLOAT_EQ(Durability(item), 1.f);
  EXPECT_TRUE(Bar(0)->HasItem());
  axe->On_Hit();
  EXPECT_FALSE(Bar(0)->HasItem());
  EXPECT_FALSE(player->EquippedItem.Get());

  // A value that jumps past 0 still breaks the tool.
  item = Equip("Axe");
  SetDurability(item, 0.5f);
  axe->On_Hit();
  EXPECT_FALSE(Bar(0)->HasItem());
}

TEST_F(EquipmentTest, MeleeHitsDamageWhatTheyHitFromTheWeapon) {
  Equip("Axe");
  auto* target = BoxAhead("Wolf", 0.3f)->AddComponent<DamageProbe>();
  Step();
  axe->On_Hit();
  ASSERT_EQ(target->hits.size(), 1u);
  // Damage travels as a negative health change, so a hit of 15 arrives as -15, while the impulse
  // stays positive.
  EXPECT_FLOAT_EQ(target->hits[0].Delta, -15.f);
  EXPECT_EQ(target->hits[0].Damager.get(), player);
  EXPECT_FLOAT_EQ(target->hits[0].HitImpulse, 15.f);
  // The hit point is the axe's own position, not the spot on the box's face 0.3 ahead.
  EXPECT_NEAR(Vector3::Distance(target->hits[0].HitPoint, axe->transform()->position()), 0, 1e-5f);
}

TEST_F(EquipmentTest, AToolGathersOnlyWithItsPurposeButAlwaysSoundsTheHit) {
  UseSurfaces();
  Equip("Axe");
  GameObject* go = BoxAhead("Rock", 0.3f);
  auto* rock = go->AddComponent<MineableStone>();
  rock->m_RequiredToolPurpose = ToolPurpose::BreakRocks;
  rock->m_Loot = {LootItem{"Stone", 1, 1, 2}};
  Step();
  // The wrong tool still sounds the hit, but it yields no loot and leaves the rock's health alone.
  axe->On_Hit();
  EXPECT_EQ(AudioSystem::Instance()->Played("stone hit").size(), 1u);
  EXPECT_EQ(InventoryCount("Stone"), 0);
  EXPECT_FLOAT_EQ(rock->Health(), 100.f);

  Equip("Pickaxe", 1);
  pickaxe->On_Hit();
  EXPECT_EQ(InventoryCount("Stone"), 1);
  EXPECT_FLOAT_EQ(rock->Health(), 92.5f);  // 15 × (1 − 0.5)
}

TEST_F(EquipmentTest, FireModesKeepTheirCadence) {
  struct Case {
    ET::FireMode mode;
    bool hold;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      // 450 rounds per minute: one shot every 0.1333 s, on the next frame after that (0.02 s frames).
      {ET::FireMode::FullAuto, true, {0, 0.14f, 0.28f, 0.42f, 0.56f, 0.70f}},
      // Holding does not repeat a semi-automatic.
      {ET::FireMode::SemiAuto, true, {}},
      // Three shots 0.1 s apart, the next burst 0.65 s after the first shot.
      {ET::FireMode::Burst, true, {0, 0.1f, 0.2f, 0.66f, 0.76f}},
  };
  // Each mode uses its enum value as the slot index, so every round selects another slot and draws
  // a fresh rifle.
  for (const Case& c : cases) {
    rifle->m_FireMode = c.mode;
    rifle->Start();  // the spacing is worked out from the mode at start
    SavableItemPtr item = Equip("Rifle", static_cast<int>(c.mode));
    ASSERT_EQ(manager->EquippedObject(), rifle);
    // The 0.8 s window fixes the counts: the seventh automatic shot would fall at 0.84 and the
    // sixth burst shot at 0.86, both outside it. Most tries are refused by the cooldown, so their
    // results are ignored.
    std::vector<float> shots = Shots(rifle, 0.8f, [&](float) {
      if (c.hold) player->AttackContinuously.Try();
    });
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(shots.size(), c.expected.size()) << static_cast<int>(c.mode);
    // Within a frame: a wait ends on the first frame at or past its time.
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], c.expected[i], 0.021f) << i;
  }

  // Presses on a semi-automatic fire at most once per 0.22 s.
  rifle->m_FireMode = ET::FireMode::SemiAuto;
  rifle->Start();
  Equip("Rifle", 5);
  std::vector<float> shots = Shots(rifle, 0.5f, [&](float) { player->AttackOnce.Try(); });
  // The count does not hang on a single frame: shots at 0, 0.22 and 0.44 would also make three,
  // with the next one past 0.5.
  EXPECT_EQ(shots.size(), 3u);  // 0, 0.24, 0.48
}

TEST_F(EquipmentTest, AHolsterEndsABurstAndSceneValuesOfZeroAreSafe) {
  rifle->m_FireMode = ET::FireMode::Burst;
  Equip("Rifle");
  std::vector<float> shots = Shots(rifle, 0.5f, [&](float t) {
    // The exact comparison holds because the first call comes before any step, where the start
    // time is subtracted from itself.
    if (t == 0) player->AttackOnce.Try();
    // With 0.02 s frames only the one at 0.06 falls in this window. That is after the first shot
    // and before the second at 0.1, so the holster must cut the burst to one.
    if (t > 0.05f && t < 0.07f) player->ChangeEquippedItem.Try(nullptr, false);
  });
  EXPECT_EQ(shots.size(), 1u);

  // Spacing comes from 60 / rounds per minute, such as 60 / 450 = 0.1333 s, which has no finite
  // result for 0. The expected spacing is then m_FireDuration, and the burst wait is 0.
  rifle->m_BurstLength = 0;
  rifle->m_RoundsPerMinute = 0;
  rifle->m_FireMode = ET::FireMode::FullAuto;
  rifle->Start();
  EXPECT_FLOAT_EQ(rifle->BurstWait(), 0);
  EXPECT_FLOAT_EQ(rifle->MinTimeBetweenShots(), rifle->m_FireDuration);
}

TEST_F(EquipmentTest, FirearmDamageFallsOffWithDistance) {
  RayImpact impact;
  // Expected values come from the curve at distance / range, so 75 of 150 reads it at 0.5 and
  // multiplies by 15. A negative range counts by its size, which is why -150 matches 150.
  struct Case {
    float distance, maxDistance, expected;
  };
  const Case cases[] = {
      {0, 150, 15},
      {75, 150, 15 * impact.m_DistanceCurve.Evaluate(0.5f)},
      {150, 150, 0},
      {300, 150, 0},  // clamped to the range
      {75, -150, 15 * impact.m_DistanceCurve.Evaluate(0.5f)},
      {10, 0, 0},  // no range: nothing is within it
  };
  for (const Case& c : cases)
    EXPECT_NEAR(impact.GetDamageAtDistance(c.distance, c.maxDistance), c.expected, 1e-4f) << c.distance;

  Equip("Rifle");
  GameObject* go = Create("Target");
  // The centre lies half a box behind the near face, so the ray meets the target at 75, half of
  // the 150 range.
  go->transform()->SetPosition({0, 1.6f, 75.5f});
  go->AddComponent<BoxCollider>();
  auto* target = go->AddComponent<DamageProbe>();
  Step();
  ASSERT_TRUE(player->AttackOnce.Try());
  // No step is needed in between: the ray is resolved and the damage delivered inside the attack
  // call.
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_NEAR(target->hits[0].Delta, -15 * impact.m_DistanceCurve.Evaluate(0.5f), 1e-3f);
  EXPECT_EQ(GameController::Audio()->LastGunshot.Get().EntityThatShot.get(), player);
}

TEST_F(EquipmentTest, AGunThatReachesZeroIsDestroyed) {
  SavableItemPtr gun = Equip("Rifle");
  SetDurability(gun, 1);
  // One shot uses up the last point, and the slot is already empty when the call returns.
  ASSERT_TRUE(player->AttackOnce.Try());
  EXPECT_FALSE(Bar(0)->HasItem());
}

TEST_F(EquipmentTest, SwitchingDuringTheSpearDelayKeepsTheNewItemAndTheThrowIsCancelled) {
  SavableItemPtr thrown = Equip("Spear");
  SavableItemPtr next = Stack("Axe");
  Bar(1)->ItemHolder()->SetItem(next);
  ASSERT_TRUE(player->Aim.TryStart());
  ASSERT_TRUE(player->AttackOnce.Try());
  EXPECT_TRUE(player->Aim.Active);  // a spear stays raised
  // The spear leaves the hand more than 0.28 s after the click, so at 0.1 s the throw is still
  // pending when the slot changes.
  StepSeconds(0.1f);
  hotbar->TrySelectSlot(1);
  StepSeconds(1.5f);
  EXPECT_EQ(player->EquippedItem.Get(), Bar(1)->CurrentItem());
  EXPECT_EQ(manager->EquippedObject(), axe);
  // The cancelled throw costs nobody anything: the axe now in hand keeps its 50, the spear its 3,
  // and no projectile exists.
  EXPECT_FLOAT_EQ(Durability(Bar(1)->CurrentItem()), 50.f);
  EXPECT_FLOAT_EQ(Durability(thrown), 3.f);
  EXPECT_TRUE(scene().FindObjectsOfType<ShaftedProjectile>().empty());
}

TEST_F(EquipmentTest, AThrownSpearStrikesWhatItFliesInto) {
  UseSurfaces();
  SavableItemPtr item = Equip("Spear");
  GameObject* go = Create("Boar");
  go->transform()->SetPosition({0, 1.6f, 8});
  go->AddComponent<BoxCollider>();
  auto* target = go->AddComponent<DamageProbe>();
  ASSERT_TRUE(player->Aim.TryStart());
  ASSERT_TRUE(player->AttackOnce.Try());
  EXPECT_FALSE(player->AttackOnce.Try());  // 1.5 s between throws
  // Nothing has been thrown yet at 0.28 s. The next 0.5 s has to cover the rest of the delay and
  // the flight to the box's near face at 7.5.
  StepSeconds(0.28f);
  EXPECT_TRUE(scene().FindObjectsOfType<ShaftedProjectile>().empty());
  StepSeconds(0.5f);
  auto spears = scene().FindObjectsOfType<ShaftedProjectile>();
  ASSERT_EQ(spears.size(), 1u);
  EXPECT_FLOAT_EQ(Durability(item), 2.f);
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_LT(target->hits[0].Delta, 0);
  EXPECT_TRUE(spears[0]->Done());
  // Sticking is done by parenting, so the spear moves along with whatever it struck.
  EXPECT_EQ(spears[0]->transform()->parent(), go->transform());
  EXPECT_EQ(AudioSystem::Instance()->Played("arrow in").size(), 1u);

  spears[0]->Launch(player);
  EXPECT_TRUE(log.Contains("Already launched this projectile!", LogLevel::Warning));

  // The aim is still up from the first throw, so the second needs only the cooldown to pass. The
  // missing prefab is reported when the delayed throw comes due, not at the click, hence the 0.4 s
  // wait.
  spear->m_SpearPrefab = nullptr;
  StepSeconds(1.5f);
  ASSERT_TRUE(player->AttackOnce.Try());
  StepSeconds(0.4f);
  EXPECT_TRUE(log.Contains("The spear prefab is not assigned in the inspector!.", LogLevel::Error));
}

TEST_F(EquipmentTest, ABowShootsOnlyWhileAimingAndLowersTheAim) {
  Equip("Bow");
  EXPECT_FALSE(player->AttackOnce.Try());
  ASSERT_TRUE(player->Aim.TryStart());
  ASSERT_TRUE(player->AttackOnce.Try());
  // Unlike the spear, the bow drops the aim with the shot. It does so even here, where no arrow
  // can be made and only an error is logged.
  EXPECT_FALSE(player->Aim.Active);
  EXPECT_TRUE(
      log.Contains("[Bow.FPBow] - No arrow prefab assigned in the inspector! Please assign one.", LogLevel::Error));
  EXPECT_FALSE(player->Aim.TryStart());  // the string is not ready again for 1 s
  StepSeconds(1.1f);
  EXPECT_TRUE(player->Aim.TryStart());
}

// A spear or a bow does nothing on a plain click: it is aimed (held right button) first. The
// HUD says so on its first draws and whenever it is clicked unaimed, never twice at once.
TEST_F(EquipmentTest, ASpearOrBowSaysItIsAimedFirstOnItsFirstDrawsAndOnAClickWithoutAiming) {
  struct Case {
    FPProjectileWeapon* weapon;
    const char* item;
  };
  // The hint text, its prefs key and the draw limit are set per weapon, so the count of one does
  // not use up that of the other.
  for (const Case& c : {Case{spear, "Spear"}, Case{bow, "Bow"}}) {
    SCOPED_TRACE(c.item);
    const std::string hint = std::string("aim the ") + c.item + " first";
    c.weapon->m_AimHint = hint;
    c.weapon->m_AimHintKey = std::string("hint.") + c.item;
    c.weapon->m_AimHintDraws = 2;
    // Counts only lines equal to this hint, so other HUD messages do not disturb the numbers.
    auto hints = [&] {
      const std::vector<std::string> shown = Messages();
      return std::count(shown.begin(), shown.end(), hint);
    };
    Bar(1)->ItemHolder()->SetItem(Stack("Axe"));
    Equip(c.item);
    EXPECT_EQ(hints(), 1) << "first draw";
    // Long enough for the line to leave the HUD, so that whatever appears next comes from the
    // clicks.
    StepSeconds(4.5f);
    ASSERT_EQ(hints(), 0);
    EXPECT_FALSE(player->AttackOnce.Try());
    EXPECT_FALSE(player->AttackOnce.Try());
    EXPECT_EQ(hints(), 1) << "an unaimed click says why, once";
    StepSeconds(4.5f);
    // The first draw has happened already. Going to the axe and back makes a new draw each time:
    // the second still shows the hint, the third is past the limit of 2 and shows none.
    for (int draw = 2; draw <= 3; ++draw) {
      hotbar->TrySelectSlot(1);
      StepSeconds(1.5f);
      hotbar->TrySelectSlot(0);
      StepSeconds(1.5f);
      EXPECT_EQ(hints(), draw == 2 ? 1 : 0) << "draw " << draw;
      StepSeconds(3.f);
    }
    // Stays at 2: neither the unaimed clicks nor the third draw raised it.
    EXPECT_EQ(Prefs::GetInt(c.weapon->m_AimHintKey), 2);
    ASSERT_TRUE(player->Aim.TryStart());
    EXPECT_TRUE(player->AttackOnce.Try());
    EXPECT_EQ(hints(), 0) << "an aimed attack needs no hint";
    // Needed for the spear, which stays raised after its attack. The wait then outlasts its 1.5 s
    // between throws before the next weapon's turn.
    player->Aim.ForceStop();
    StepSeconds(1.6f);
  }
}

TEST_F(EquipmentTest, ATorchFlickersWhileLitAndDiesDownWhenHolstered) {
  Equip("Torch");
  ASSERT_TRUE(torch->IsEnabled);
  EXPECT_FALSE(torch->IsInTransition());
  EXPECT_GE(torch->m_Light->intensity, 2.f);  // flickering above its base
  EXPECT_LE(torch->m_Light->intensity, 3.f);
  EXPECT_FLOAT_EQ(torch->m_Light->range, 10.f);

  // Flicker makes the lit intensity vary between 2 and 3, so the fade is measured from the value
  // at the moment of holstering.
  const float lit = torch->m_Light->intensity;
  player->ChangeEquippedItem.Try(nullptr, false);
  EXPECT_TRUE(torch->IsInTransition());
  // Just under half of the 0.5 s fade: intensity loses 4 per second × 0.24 = 0.96, and range 20
  // per second × 0.24 = 4.8.
  StepSeconds(0.24f);
  // Down at intensity 2 per 0.5 s, the range at 10 per 0.5 s, so both arrive together.
  EXPECT_NEAR(torch->m_Light->intensity, lit - 0.96f, 0.1f);
  EXPECT_NEAR(torch->m_Light->range, 10 - 4.8f, 0.5f);
}

TEST_F(EquipmentTest, AimingWithAFirearmNarrowsTheViewAndSlowsThePlayer) {
  camera->fieldOfView = 75;
  Equip("Rifle");
  ASSERT_TRUE(player->Aim.TryStart());
  // The slowdown applies at once, whereas the view eases over the following frames.
  EXPECT_FLOAT_EQ(player->MovementSpeedFactor.Get(), 0.6f);
  StepSeconds(0.5f);
  EXPECT_NEAR(camera->fieldOfView, 75 - 15, 0.7f);  // 30 degrees per second
  // From 75 to 45 takes 1 s at this speed. After 1.5 s in all the view must rest at exactly 45
  // without overshooting.
  StepSeconds(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
  player->Aim.ForceStop();
  EXPECT_FLOAT_EQ(player->MovementSpeedFactor.Get(), 1);
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 75);
}

TEST_F(EquipmentTest, ASlowProjectileBouncesOffAndSticksInNothing) {
  UseSurfaces();
  GameObject* wall = Create("Wall");
  wall->transform()->SetPosition({0, 1.6f, 3});
  wall->AddComponent<BoxCollider>();
  auto* target = wall->AddComponent<DamageProbe>();
  // Placed by hand in front of the wall, not shot from a weapon, so the speed can be set before
  // Launch.
  GameObject* arrow = scene().Instantiate(*Projectile("Arrow"), {0, 1.6f, 1.5f});
  auto* projectile = arrow->GetComponent<ShaftedProjectile>();
  projectile->m_LaunchSpeed = 10;  // below the 20 needed to stick
  projectile->Launch(player);
  Step(3);
  // Done means the flight is over, not that the arrow stuck. It dealt no damage, has no tie to the
  // wall and stays a moving body, with its collider a trigger.
  EXPECT_TRUE(projectile->Done());
  EXPECT_TRUE(target->hits.empty());
  EXPECT_NE(arrow->transform()->parent(), wall->transform());
  EXPECT_FALSE(arrow->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(arrow->GetComponent<BoxCollider>()->isTrigger());
}

TEST_F(EquipmentTest, TheGunAnimatorFiresWithEveryShotAndWarnsWithoutAGun) {
  scene().BeginBuild();
  // Sits below the rifle, where it finds its gun. The loose model at the end has none above it and
  // must warn as soon as it is added, without a step.
  auto* animator = Create("Model", rifle->transform())->AddComponent<FPHitscanAnimator>();
  scene().EndBuild();
  int shakes = 0;
  animator->ShakeRequested.AddListener(
      Callback<void(const CameraShake&)>(animator, [&](const CameraShake&) { ++shakes; }));
  Equip("Rifle");
  ASSERT_TRUE(player->AttackOnce.Try());
  EXPECT_EQ(shakes, 1);

  Create("Loose Model")->AddComponent<FPHitscanAnimator>();
  EXPECT_TRUE(log.Contains(FPHitscanAnimator::kNoHitscanWarning, LogLevel::Warning));
}

}  // namespace
}  // namespace Thornvale
