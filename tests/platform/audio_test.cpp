/*
 * Checks sound from the bytes of a clip to the gain of a playing voice, without needing to hear
 * anything. Clips are built from samples, from a deferred loader or from WAV bytes assembled in
 * memory. Sources then play them through the audio system, which keeps a log entry for each sound,
 * and the tests read volume, gain, position and the way it ended from that log. Gains follow
 * distance, listener volume and mixer levels when the engine steps, so a test changes a setting,
 * steps, and then looks. The last test drives an OpenAL device directly.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// A clip of `seconds` of silence at 1000 Hz, so lengths are easy to reason about.
AudioClipRef Tone(const char* name, float seconds, int channels = 1) {
  // The buffer holds frames times channels, so 0.25 s in stereo is 250 frames and 500 values.
  // Rounding keeps a float product just under a whole number from losing a frame.
  std::vector<float> samples(static_cast<size_t>(std::lround(seconds * 1000)) * channels, 0.25f);
  return AudioClip::Create(name, samples, channels, 1000);
}

class AudioTest : public Testing::EngineTest {
 protected:
  AudioTest() {
    // Uses the audio system that is already there and adds a headless one only if there is none.
    audio = AudioSystem::Instance();
    if (!audio) audio = engine().AddSystem(AudioSystem::CreateHeadless());
  }
  AudioSource* MakeSource(const char* name, Vector3 at = {}) {
    GameObject* go = Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<AudioSource>();
  }
  AudioSystem* audio = nullptr;
};

// --- clips -------------------------------------------------------------------------------------

std::vector<std::uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<std::uint8_t>& pcm,
                              std::uint32_t declaredDataSize = 0xFFFFFFFF) {
  // Builds a WAV file with a 16-byte format chunk. Leaving declaredDataSize at 0xFFFFFFFF writes
  // the true size; another value lets the header disagree with the bytes that follow.
  std::vector<std::uint8_t> b;
  // WAV numbers are little-endian, so the low byte goes first whatever the machine's own order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus the samples.
  u32(static_cast<std::uint32_t>(36 + pcm.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(format);
  u16(channels);
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: 22050 Hz in 16-bit stereo gives 88200 and 4.
  u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
  u16(channels * bits / 8);
  u16(bits);
  tag("data");
  u32(declaredDataSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(pcm.size()) : declaredDataSize);
  b.insert(b.end(), pcm.begin(), pcm.end());
  return b;
}

TEST_F(AudioTest, ClipsFromSamplesKnowTheirLength) {
  AudioClipRef mono = Tone("beep", 0.5f);
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->samples(), 500);
  EXPECT_FLOAT_EQ(mono->length(), 0.5f);
  AudioClipRef stereo = Tone("wide", 0.25f, 2);
  EXPECT_EQ(stereo->samples(), 250);
  EXPECT_NE(mono->id(), stereo->id());

  std::vector<float> loud = {2.f, -2.f, NAN};
  AudioClipRef clipped = AudioClip::Create("clip", loud, 1, 8000);
  // Samples beyond full scale are clamped, evenly on both sides, so -2 becomes -32767 and not
  // -32768. NaN becomes silence.
  EXPECT_EQ(clipped->data(), (std::vector<std::int16_t>{32767, -32767, 0}));

  EXPECT_FALSE(AudioClip::Create("bad", loud, 3, 8000));
  EXPECT_FALSE(AudioClip::Create("odd", loud, 2, 8000));  // half a stereo frame
  EXPECT_FALSE(AudioClip::Create("rate", loud, 1, 0));
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(AudioTest, ADeferredClipKnowsItsLengthAndLoadsOnceWhenItsSamplesAreAskedFor) {
  int loads = 0;
  AudioClipRef clip = AudioClip::CreateDeferred("later", 6, 2, 1000, [&loads] {
    ++loads;
    return std::vector<std::int16_t>{1, 2, 3, 4};  // two short of what was promised
  });
  ASSERT_TRUE(clip);
  // The 6 counts values over both channels, so there are 3 frames, which last 0.003 s at 1000 Hz.
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FLOAT_EQ(clip->length(), 0.003f);
  EXPECT_EQ(loads, 0) << "nothing is read before the samples are asked for";
  EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{1, 2, 3, 4, 0, 0})) << "padded with silence to its length";
  EXPECT_EQ(clip->data().size(), 6u);
  // The samples were asked for more than once by now, yet the loader ran a single time.
  EXPECT_EQ(loads, 1);

  AudioClipRef longer = AudioClip::CreateDeferred("cut", 2, 1, 1000, [] { return std::vector<std::int16_t>{5, 6, 7}; });
  EXPECT_EQ(longer->data(), (std::vector<std::int16_t>{5, 6}));
  // Three values do not fill whole stereo frames, and a clip without a loader could never supply
  // its samples; both are refused at creation, with an error each.
  EXPECT_FALSE(AudioClip::CreateDeferred("half a frame", 3, 2, 1000, [] { return std::vector<std::int16_t>{}; }));
  EXPECT_FALSE(AudioClip::CreateDeferred("no loader", 2, 1, 1000, nullptr));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(AudioTest, WavFilesDecodeEveryCommonEncoding) {
  // 16-bit stereo: two frames.
  std::vector<std::uint8_t> pcm16 = {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x01, 0x80};
  AudioClipRef a = AudioClip::DecodeWav("a.wav", Wav(1, 2, 22050, 16, pcm16));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->channels(), 2);
  EXPECT_EQ(a->frequency(), 22050);
  // The bytes pair up low first: 00 40 is 0x4000 = 16384 and 01 80 is 0x8001 = -32767. 16-bit
  // samples pass through unchanged.
  EXPECT_EQ(a->data(), (std::vector<std::int16_t>{16384, -16384, 32767, -32767}));

  AudioClipRef b = AudioClip::DecodeWav("b.wav", Wav(1, 1, 8000, 8, {0, 128, 255}));
  ASSERT_TRUE(b);
  // 8-bit WAV samples are unsigned around 128, so 0 gives -128 * 256 = -32768 and 255 gives 127 *
  // 256 = 32512.
  EXPECT_EQ(b->data(), (std::vector<std::int16_t>{-32768, 0, 32512}));

  float f[2] = {0.5f, -1.f};
  std::vector<std::uint8_t> pcmf(8);
  std::memcpy(pcmf.data(), f, 8);
  // Format 3 is IEEE float. Full scale is 32767, so 0.5 gives 16383.5, rounded to 16384.
  AudioClipRef c = AudioClip::DecodeWav("c.wav", Wav(3, 1, 8000, 32, pcmf));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->data(), (std::vector<std::int16_t>{16384, -32767}));

  // A recorder that never patched the data size: what is there is used, nothing past the end.
  AudioClipRef d = AudioClip::DecodeWav("d.wav", Wav(1, 1, 8000, 16, {1, 0, 2, 0, 3}, 0x7FFFFFFF));
  ASSERT_TRUE(d);
  // Five bytes hold two whole samples; the odd byte at the end is dropped.
  EXPECT_EQ(d->data(), (std::vector<std::int16_t>{1, 2}));
}

TEST_F(AudioTest, MalformedSoundFilesFailWithAnError) {
  std::vector<std::uint8_t> good = Wav(1, 1, 8000, 16, {0, 0});
  // The first 12 bytes end right after WAVE. The 24 taken below add the format chunk's header and
  // 4 of its 16 bytes.
  std::vector<std::uint8_t> noFmt(good.begin(), good.begin() + 12);
  std::vector<std::uint8_t> truncatedFmt(good.begin(), good.begin() + 24);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"header only", noFmt},
      {"truncated format", truncatedFmt},
      {"adpcm", Wav(2, 1, 8000, 4, {0, 0})},
      {"six channels", Wav(1, 6, 8000, 16, std::vector<std::uint8_t>(12))},
      {"zero rate", Wav(1, 1, 0, 16, {0, 0})},
  };
  for (auto& c : cases) {
    // Cleared for each case, so the count of 1 belongs to this file alone.
    log.Clear();
    EXPECT_FALSE(AudioClip::DecodeWav(c.name, c.bytes)) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
  }
  EXPECT_FALSE(AudioClip::DecodeOgg("noise.ogg", std::vector<std::uint8_t>(64, 7)));
  EXPECT_FALSE(AudioClip::Load("/nonexistent/step.wav"));
  EXPECT_FALSE(AudioClip::Load("step.mp3"));
}

// --- sources -----------------------------------------------------------------------------------

TEST_F(AudioTest, APlayedClipIsTrackedUntilItEnds) {
  AudioSource* src = MakeSource("Radio", {1, 2, 3});
  src->SetClip(Tone("song", 0.1f));
  src->SetVolume(0.8f);
  src->SetPitch(1.f);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Step(3);  // 0.04 s of playback after the frame it started in
  EXPECT_TRUE(src->isPlaying());
  // Eight steps in all come to more than the 0.1 s of the clip, so it ends by itself: finished,
  // not stopped.
  Step(5);
  EXPECT_FALSE(src->isPlaying());

  auto played = audio->Played("song");
  ASSERT_EQ(played.size(), 1u);
  const AudioLogEntry& e = *played[0];
  EXPECT_EQ(e.source, "Radio");
  EXPECT_EQ(e.position, (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(e.volume, 0.8f);
  EXPECT_FALSE(e.positional);
  EXPECT_TRUE(e.finished);
  EXPECT_FALSE(e.stopped);
  // The end is noticed on a step, so the measured time may be off by one step of 0.02 s; the rest
  // is rounding room.
  EXPECT_NEAR(e.duration, 0.1f, 0.021f);
}

// The log names what played after the clip, its source's object and the group are gone (the
// names are kept for the program, taken in when each was made).
TEST_F(AudioTest, TheLogKeepsItsNamesAfterWhatCarriedThemIsGone) {
  std::string clipName = "call of a boar that only this test makes";
  AudioClipRef clip = Tone(clipName.c_str(), 0.05f);
  std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Test mixer");
  AudioMixerGroup* group = mixer->AddGroup("Calls of the test");
  AudioSource* src = MakeSource("Boar kept by no one else");
  src->SetOutputAudioMixerGroup(group);
  src->PlayOneShot(clip);
  Step();
  // The serial shows later that back() is still this entry and not one added during the teardown.
  const std::uint64_t serial = audio->log().back().serial;
  scene().Destroy(src->gameObject());
  Step();
  src = nullptr;
  clip.reset();
  mixer.reset();
  // Overwrites the caller's characters as well, so an entry that still pointed at them would read
  // question marks.
  clipName.assign(clipName.size(), '?');
  const AudioLogEntry& e = audio->log().back();
  ASSERT_EQ(e.serial, serial);
  EXPECT_EQ(e.clip, "call of a boar that only this test makes");
  EXPECT_EQ(e.group, "Calls of the test");
  EXPECT_EQ(e.source, "Boar kept by no one else");
}

TEST_F(AudioTest, PitchShortensAndLoopingRepeats) {
  AudioSource* fast = MakeSource("Fast");
  fast->SetClip(Tone("chirp", 0.2f));
  fast->SetPitch(2.f);
  fast->Play();
  AudioSource* hum = MakeSource("Hum");
  hum->SetClip(Tone("hum", 0.05f));
  hum->SetLoop(true);
  hum->Play();
  // At pitch 2 the 0.2 s chirp is over after 0.1 s. The hum is in its third round by then, and its
  // time counts from the start of the round.
  StepSeconds(0.14f);
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_LT(hum->time(), 0.05f);
  hum->Stop();
  EXPECT_FALSE(hum->isPlaying());
  EXPECT_TRUE(audio->Played("hum")[0]->stopped);
  EXPECT_TRUE(audio->Played("hum")[0]->loop);
}

TEST_F(AudioTest, OneShotsOverlapAndPointOneShotsNeedNoSource) {
  AudioSource* src = MakeSource("Gun");
  AudioClipRef shot = Tone("shot", 0.1f);
  src->SetVolume(0.5f);
  src->PlayOneShot(shot, 0.6f);
  Step(2);
  src->PlayOneShot(shot, 1.f);
  EXPECT_EQ(audio->activeVoices(), 2);
  auto shots = audio->Played("shot", "Gun");
  ASSERT_EQ(shots.size(), 2u);
  // A one-shot's own volume multiplies the source's: 0.5 * 0.6 = 0.3. The second shot starts while
  // the first still has time left, so two voices are active.
  EXPECT_FLOAT_EQ(shots[0]->volume, 0.3f);
  EXPECT_FLOAT_EQ(shots[1]->volume, 0.5f);
  EXPECT_TRUE(shots[0]->oneShot);

  AudioSource::PlayClipAtPoint(Tone("thud", 0.05f), {5, 0, 5}, 0.7f);
  auto thud = audio->Played("thud");
  ASSERT_EQ(thud.size(), 1u);
  EXPECT_EQ(thud[0]->source, "One shot audio");
  EXPECT_EQ(thud[0]->position, (Vector3{5, 0, 5}));
  EXPECT_TRUE(thud[0]->positional);
  EXPECT_FLOAT_EQ(thud[0]->volume, 0.7f);
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrWhileDisabled) {
  AudioSource* src = MakeSource("Quiet");
  src->Play();
  src->PlayOneShot(nullptr);
  src->SetClip(Tone("x", 1));
  src->SetEnabled(false);
  src->Play();
  // None of the three attempts above may leave an entry: no clip, a null one-shot, and a disabled
  // source that does have a clip.
  EXPECT_EQ(audio->log().size(), 0u);
  src->SetEnabled(true);
  src->Play();
  src->SetEnabled(false);  // disabling stops it
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, DestroyingASourceEndsItsSounds) {
  AudioSource* src = MakeSource("Doomed");
  src->SetClip(Tone("long", 5));
  src->Play();
  Step();
  scene().Destroy(src->gameObject());
  // The clip lasts 5 s, so within these steps the voice can only end because its source is gone.
  Step(2);
  EXPECT_EQ(audio->activeVoices(), 0);
  EXPECT_TRUE(audio->Played("long")[0]->stopped);
}

TEST_F(AudioTest, PositionalSoundsFadeBeyondTheirMinimumDistance) {
  Create("Ears")->AddComponent<AudioListener>();
  AudioSource* near = MakeSource("Near", {0, 0, 2});
  AudioSource* far = MakeSource("Far", {0, 0, 6});
  AudioSource* flat = MakeSource("Flat", {0, 0, 600});
  for (AudioSource* s : {near, far}) {
    s->SetSpatialBlend(1);
    s->SetMinDistance(3);
  }
  for (AudioSource* s : {near, far, flat}) {
    s->SetClip(Tone("loop", 1));
    s->SetLoop(true);
    s->Play();
  }
  Step(2);
  // Inside the minimum distance the gain stays 1; beyond it the gain is minimum over distance, so
  // 3 / 6 = 0.5 here and 3 / 12 = 0.25 after the move. Flat has no spatial blend, so its 600 units
  // do not matter.
  EXPECT_FLOAT_EQ(audio->Played("loop", "Near")[0]->gain, 1.f);
  EXPECT_FLOAT_EQ(audio->Played("loop", "Far")[0]->gain, 0.5f);
  EXPECT_FLOAT_EQ(audio->Played("loop", "Flat")[0]->gain, 1.f);
  EXPECT_TRUE(audio->Played("loop", "Far")[0]->positional);

  far->transform()->SetPosition({0, 0, 12});  // moving sources are followed
  Step();
  EXPECT_FLOAT_EQ(audio->Played("loop", "Far")[0]->gain, 0.25f);

  AudioListener::SetVolume(0);
  Step();
  EXPECT_FLOAT_EQ(audio->Played("loop", "Near")[0]->gain, 0.f);
}

// --- mixer -------------------------------------------------------------------------------------

TEST_F(AudioTest, MixerParametersSetGroupVolumesInDecibels) {
  AudioMixer& mixer = *audio->mixer();
  AudioSource* music = MakeSource("Music");
  music->SetOutputAudioMixerGroup(mixer.FindGroup("Music"));
  music->SetClip(Tone("theme", 10));
  music->Play();

  // Half the amplitude is about -6.02 dB, which the mixer turns back into a gain of 0.5.
  ASSERT_TRUE(mixer.SetFloat("YMusicVolume", 20 * std::log10(0.5f)));
  Step();
  EXPECT_NEAR(audio->Played("theme")[0]->gain, 0.5f, 1e-5f);
  EXPECT_EQ(audio->Played("theme")[0]->group, "Music");

  float db = 0;
  ASSERT_TRUE(mixer.GetFloat("YMusicVolume", db));
  EXPECT_NEAR(db, -6.0206f, 1e-3f);
  // A slider at 0 asks for log10(0): the mixer's minimum, silence.
  mixer.SetFloat("YMusicVolume", 20 * std::log10(0.f));
  mixer.GetFloat("YMusicVolume", db);
  EXPECT_EQ(db, AudioMixerGroup::kMinDecibels);
  Step();
  // At the minimum the gain is exactly 0, not merely a very small number.
  EXPECT_EQ(audio->Played("theme")[0]->gain, 0.f);

  EXPECT_TRUE(mixer.SetFloat("YSFXVolume", 0));
  // A parameter the mixer does not have is reported through the return value, for setting and for
  // reading.
  EXPECT_FALSE(mixer.SetFloat("YVoiceVolume", 0));
  EXPECT_FALSE(mixer.GetFloat("YVoiceVolume", db));

  // The master scales every group under it.
  mixer.SetFloat("YMusicVolume", 0);
  // Music is back at 0 dB, a gain of 1, so what is left is the master's own: 10^(-20 / 20) = 0.1.
  mixer.master()->SetVolumeDecibels(-20);
  Step();
  EXPECT_NEAR(audio->Played("theme")[0]->gain, 0.1f, 1e-5f);
}

TEST_F(AudioTest, VolumeFadesMoveAtTheirRateInGameTime) {
  AudioSource* src = MakeSource("Torch");
  src->SetVolume(1);
  src->FadeVolume(0, 2);
  EXPECT_TRUE(src->isFading());
  StepSeconds(0.26f);
  // The second argument is a rate, not a duration: 0.26 s at 2 per second takes 0.52 off, leaving
  // 0.48. The next 0.3 s would overshoot, so the volume stops at the target and the fade ends.
  EXPECT_NEAR(src->volume(), 0.48f, 1e-4f);
  StepSeconds(0.3f);
  EXPECT_EQ(src->volume(), 0.f);
  EXPECT_FALSE(src->isFading());

  src->FadeVolume(0.7f, 1);
  Step();
  src->SetVolume(0.2f);  // an explicit volume wins over the fade
  // Were the fade still running, these 0.1 s would have raised the volume to 0.3.
  Step(5);
  EXPECT_FLOAT_EQ(src->volume(), 0.2f);
}

TEST_F(AudioTest, OpenALOutputPlaysThroughTheNullDriver) {
  std::string error;
  auto device = CreateOpenALAudioDevice(error);
  // A machine may have no usable device, which skips the test instead of failing it.
  if (!device) GTEST_SKIP() << "no OpenAL device: " << error;
  EXPECT_EQ(device->name().rfind("OpenAL", 0), 0u);
  AudioClipRef clip = Tone("probe", 0.05f, 2);
  VoiceParams p;
  device->SetListener({}, {0, 0, 1}, {0, 1, 0});
  device->StartVoice(1, clip, p);
  p.positional = true;
  p.position = {1, 0, 1};
  device->UpdateVoice(1, p);
  device->PauseVoice(1, true);
  device->StopVoice(1);
  device->StopVoice(99);  // unknown voices are ignored
  // The test lets go of its clip before the last update, so the device has to finish without the
  // caller keeping the samples alive.
  clip.reset();
  device->EndUpdate();
}

}  // namespace
}  // namespace Thornvale
