// The mute preference and the four interface sounds.

#include "services/core/sound_service.h"
#include "design_test_fixture.h"
#include "services/core/memory_settings_box.h"
#include "services/core/settings_keys.h"
#include "services/core/sound_effect_player.h"
#include "services/core/wav_clip.h"

#include <QFile>
#include <QtEndian>

#include <map>

namespace {

// The sound service is tested without audio: a factory hands it counting players that write into a
// log owned by the test. A service gets its players in onInit(), which also makes it the active
// one that the static shortcuts reach, and it loses the players in onClose(). The mute flag lives
// in a settings box, so cases prepare, close or leave out that box. The last two cases leave the
// service aside and check the real player and the WAV reader on the packaged files.
const QString kMutedKey = QString::fromLatin1(SettingsKeys::kIsSoundMuted);

// Counts what each player was asked to play.
struct PlayLog {
    // Kept in order of creation, because the first case checks the sequence and not just the
    // number of players.
    std::vector<AppSound> created;
    std::map<AppSound, int> plays;
};

// Holds the log by reference, so the log must outlive the service that owns the player. The tests
// declare the log first, which makes it the last to be destroyed.
class CountingPlayer : public SoundPlayer {
public:
    CountingPlayer(PlayLog& log, AppSound sound) : m_log(log), m_sound(sound) {}
    void play() override { ++m_log.plays[m_sound]; }

private:
    PlayLog& m_log;
    AppSound m_sound;
};

SoundService::PlayerFactory countingFactory(PlayLog& log) {
    // The log is captured by reference and each request is noted before the player is made, so
    // created shows exactly what the service asked for.
    return [&log](AppSound sound) {
        log.created.push_back(sound);
        return std::make_unique<CountingPlayer>(log, sound);
    };
}

// Adds up the counts over all sounds, 0 for an untouched log. Cases that expect silence use it, so
// a play under the wrong sound is caught as well.
int totalPlays(const PlayLog& log) {
    int total = 0;
    for (const auto& [sound, count] : log.plays) {
        total += count;
    }
    return total;
}

}  // namespace

class SoundServiceTest : public DesignTest {};

TEST_F(SoundServiceTest, CreatesOnePlayerPerSoundInOrder) {
    PlayLog log;
    MemorySettingsBox box;
    SoundService service(&box, countingFactory(log));
    // The constructor makes no players; that is left to onInit().
    EXPECT_EQ(service.playerCount(), 0);
    service.onInit();
    EXPECT_EQ(log.created, (std::vector<AppSound>{AppSound::Click, AppSound::Navigate,
                                                  AppSound::Success, AppSound::Error}));
    EXPECT_FALSE(service.isMuted());
}

TEST_F(SoundServiceTest, ShortcutsPlayThroughTheActiveService) {
    PlayLog log;
    MemorySettingsBox box;
    {
        SoundService service(&box, countingFactory(log));
        // Before initialisation there are no players and no active service.
        service.play(AppSound::Click);
        SoundService::click();
        EXPECT_EQ(totalPlays(log), 0);

        service.onInit();
        SoundService::click();
        SoundService::navigate();
        SoundService::success();
        SoundService::error();
        SoundService::error();
        EXPECT_EQ(log.plays[AppSound::Click], 1);
        EXPECT_EQ(log.plays[AppSound::Navigate], 1);
        EXPECT_EQ(log.plays[AppSound::Success], 1);
        EXPECT_EQ(log.plays[AppSound::Error], 2);
    }
    // No service registered: the shortcuts do nothing.
    EXPECT_EQ(SoundService::active(), nullptr);
    SoundService::click();
    // Still the one click from inside the block, which ended the service's life before this last
    // call.
    EXPECT_EQ(log.plays[AppSound::Click], 1);
}

TEST_F(SoundServiceTest, MutedPlaysNothingButKeepsItsPlayers) {
    PlayLog log;
    MemorySettingsBox box;
    // The flag is stored before the service exists, as it would be from an earlier run.
    box.put(kMutedKey, true);
    SoundService service(&box, countingFactory(log));
    service.onInit();
    EXPECT_TRUE(service.isMuted());
    SoundService::click();
    SoundService::navigate();
    service.play(AppSound::Success);
    service.play(AppSound::Error);
    EXPECT_EQ(totalPlays(log), 0);
    // Muting stops the playing, not the creation, so all four players are there when sound is
    // switched on again.
    EXPECT_EQ(service.playerCount(), 4);
}

TEST_F(SoundServiceTest, ToggleMuteStoresTheFlagAndTwiceRestoresIt) {
    PlayLog log;
    MemorySettingsBox box;
    SoundService service(&box, countingFactory(log));
    service.onInit();
    service.toggleMute();
    EXPECT_TRUE(service.isMuted());
    EXPECT_EQ(box.get(kMutedKey), QVariant(true));
    service.toggleMute();
    EXPECT_FALSE(service.isMuted());
    // Switching back stores false and does not remove the key.
    EXPECT_EQ(box.get(kMutedKey), QVariant(false));
    service.play(AppSound::Click);
    EXPECT_EQ(log.plays[AppSound::Click], 1);
}

TEST_F(SoundServiceTest, UnreadableMuteFlagsLeaveSoundsOn) {
    // Only a stored bool counts. QVariant would convert both the text "true" and the number 1 to
    // true, so a plain toBool() would mute here. The invalid QVariant stands for a key that was
    // never written.
    for (const QVariant& stored : {QVariant(QStringLiteral("true")), QVariant(1), QVariant()}) {
        PlayLog log;
        MemorySettingsBox box;
        if (stored.isValid()) {
            box.put(kMutedKey, stored);
        }
        SoundService service(&box, countingFactory(log));
        service.onInit();
        EXPECT_FALSE(service.isMuted()) << stored.toString().toStdString();
    }
    PlayLog log;
    MemorySettingsBox closed;
    closed.put(kMutedKey, true);
    // The stored true is now out of reach; a box that cannot be read leaves sounds on.
    closed.setOpen(false);
    SoundService service(&closed, countingFactory(log));
    service.onInit();
    EXPECT_FALSE(service.isMuted());
    service.toggleMute();  // dropped quietly
    closed.setOpen(true);
    EXPECT_EQ(closed.get(kMutedKey), QVariant(true));
}

TEST_F(SoundServiceTest, CloseReleasesEveryPlayer) {
    PlayLog log;
    // A null box is allowed: the service starts and closes without a place for its preference.
    SoundService service(nullptr, countingFactory(log));
    service.onInit();
    service.onClose();
    EXPECT_EQ(service.playerCount(), 0);
    service.play(AppSound::Click);
    EXPECT_EQ(totalPlays(log), 0);
}

TEST_F(SoundServiceTest, PackagedSoundsLoadAndPlaySilentlyWithoutAnAudioDevice) {
    for (const AppSound sound : kAllAppSounds) {
        const QString asset = appSoundAsset(sound);
        SoundEffectPlayer player(asset);
        EXPECT_TRUE(player.hasClip()) << asset.toStdString();
        player.play();
        player.play();  // replaces what it plays
    }
    SoundEffectPlayer missing(QStringLiteral("qrc:/sounds/effects/none.wav"));
    EXPECT_FALSE(missing.hasClip());
    // A player without a clip takes play() quietly, so a lost file costs a sound and nothing more.
    missing.play();
}

TEST_F(SoundServiceTest, ClipsAreReadFromPlainPcmWavOnly) {
    const auto clip = WavClip::load(QStringLiteral(":/sounds/effects/click.wav"));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->format.sampleRate(), 22050);
    EXPECT_EQ(clip->format.channelCount(), 1);
    EXPECT_EQ(clip->format.sampleFormat(), QAudioFormat::Int16);
    EXPECT_GT(clip->samples.size(), 1000);

    QFile file(QStringLiteral(":/sounds/effects/click.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    EXPECT_FALSE(WavClip::parse(QByteArray()).has_value());
    // The plain header is 44 bytes long, so 30 bytes end inside the format chunk.
    EXPECT_FALSE(WavClip::parse(wav.left(30)).has_value());  // cut inside the header
    QByteArray compressed = wav;
    // The format tag follows 12 bytes of RIFF header and 8 of chunk header, so its low byte is at
    // 20. Writing to the copy detaches it and leaves wav whole for the next case.
    compressed[20] = 3;  // a format other than plain PCM
    EXPECT_FALSE(WavClip::parse(compressed).has_value());
    QByteArray oversized = wav;
    // The data chunk's size stands at offset 40. This value still fits a signed 32-bit number, but
    // adding the 44 header bytes would overflow one, so the size check must hold without such a
    // sum.
    qToLittleEndian<quint32>(0x7FFFFFF0, oversized.data() + 40);  // data chunk past the end
    EXPECT_FALSE(WavClip::parse(oversized).has_value());
}
