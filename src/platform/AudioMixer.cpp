/*
 * Plays effects and music through OpenAL on a fixed set of voices, one source each. An effect is
 * decoded whole into one buffer that its voices share; a stream gets its own file reader and a few
 * buffers, which a background thread keeps filled. Public calls take the mutex shared with that
 * thread, and the private helpers expect it held. Callers name a voice by index and serial, so a
 * handle goes stale once its voice is released. Clips are listed by raw pointer, so each must be
 * forgotten before it dies.
 */
#include "platform/AudioMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// How often the stream thread tops up the music queues. Four buffers of 4096
// frames hold about 370 ms at 44.1 kHz, so this leaves a wide margin.
constexpr auto kRefillPeriod = std::chrono::milliseconds(10);

bool finite(const AudioVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool nearlyZero(const AudioVector& v)
{
    return std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f && std::fabs(v.z) < 1e-6f;
}

// Our axes are left-handed, OpenAL's right-handed: mirror z.
void toAl(const AudioVector& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// NaN is tested first because the clamp would turn it into 1.0, a full-scale click. The scale is
// symmetric: 1.0 gives 32767, -1.0 gives -32767, and 1.5 is clamped to 32767.
std::int16_t toPcm(float s)
{
    if (std::isnan(s))
        return 0;
    s = std::max(-1.0f, std::min(1.0f, s));
    return static_cast<std::int16_t>(std::lrint(s * 32767.0f));
}

// Sends the error stream to /dev/null while it lives: ALSA and OpenAL write
// several lines of their own when there is no sound card.
class QuietErrors
{
public:
    explicit QuietErrors(bool active)
    {
        if (!active)
            return;
        // Flushed before the switch, so that text already buffered still reaches the real stream.
        // Descriptor 2 belongs to the whole process: other threads' error lines are lost too while
        // this object lives.
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (m_saved < 0 || null < 0) {
            if (null >= 0)
                ::close(null);
            return;
        }
        ::dup2(null, 2);
        ::close(null);
    }
    ~QuietErrors()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    // The copy of the real error stream; -1 means nothing was redirected and the destructor has
    // nothing to restore.
    int m_saved = -1;
};

} // namespace

AudioMixer::~AudioMixer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
    // Clips that outlive the mixer must not call back into it.
    for (AudioClip* clip : m_clips)
        clip->m_mixer = nullptr;
    m_clips.clear();
}

bool AudioMixer::open(int voices, bool quiet)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Opening again starts from a closed mixer. This also joins the old stream thread, without
    // which assigning a new one to m_streamer would end the program.
    closeLocked();
    // A request for 0 voices gives 1, and one for 1000 gives 256.
    voices = std::max(1, std::min(voices, 256));

    {
        QuietErrors silence(quiet);
        m_device = alcOpenDevice(nullptr);
    }
    if (!m_device)
        return false;
    // No effect slot is ever made, so the voices need no auxiliary sends:
    // the library would otherwise keep mixing state for two per voice.
    const ALCint attributes[] = {ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, 1, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    m_context = alcCreateContext(m_device, attributes);
    if (!m_context || alcMakeContextCurrent(m_context) != ALC_TRUE) {
        if (m_context)
            alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return false;
    }
    // Clears any older error, so that the check after each alGenSources sees only its own.
    alGetError();
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    alDopplerFactor(1.0f);
    m_voices.clear();
    // The vector keeps its size until the device closes: handles hold indices into it, and play()
    // works with pointers to its elements.
    m_voices.reserve(static_cast<std::size_t>(voices));
    for (int i = 0; i < voices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        // The device may grant fewer sources than asked. The mixer runs with those it got, and
        // only fails when there is none.
        if (alGetError() != AL_NO_ERROR)
            break;
        Voice voice;
        voice.source = source;
        m_voices.push_back(std::move(voice));
    }
    if (m_voices.empty()) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return false;
    }
    // Listener and volume may have been set while no device was open; the new context starts with
    // those values.
    applyListener();
    alListenerf(AL_GAIN, m_volume);

    // Must be cleared before the thread starts, since a close leaves it true. The thread then
    // waits for the mutex until this call returns.
    m_stopping = false;
    m_streamer = std::thread([this] { streamLoop(); });
    return true;
}

void AudioMixer::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
}

// Needs m_mutex held and returns with it held, but lets go of it while joining the thread, so
// other calls can run in between. Does nothing more when no device is open, so it can be called
// twice.
void AudioMixer::closeLocked()
{
    if (m_streamer.joinable()) {
        m_stopping = true;
        m_wake.notify_all();
        // The thread takes the lock to work; let it see the flag.
        m_mutex.unlock();
        m_streamer.join();
        m_mutex.lock();
    }
    if (!m_device)
        return;
    // Voices go before the clips' buffers: OpenAL refuses to delete a buffer that is still
    // attached to a source.
    for (Voice& voice : m_voices) {
        release(voice);
        alDeleteSources(1, &voice.source);
    }
    m_voices.clear();
    for (AudioClip* clip : m_clips) {
        if (clip->m_buffer) {
            alDeleteBuffers(1, &clip->m_buffer);
            // The clip itself stays valid but has lost its samples, so play() refuses this effect
            // even after the device is opened again.
            clip->m_buffer = 0;
        }
    }
    // A context must not be current when it is destroyed, and the device can be closed only once
    // its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
    m_context = nullptr;
    m_device = nullptr;
}

bool AudioMixer::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device != nullptr;
}

int AudioMixer::voiceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_voices.size());
}

std::unique_ptr<AudioClip> AudioMixer::loadEffect(const std::string& path, std::string& error)
{
    // Decoding needs no lock: only the upload touches the device.
    SoundFile file(path);
    if (!file.isOpen()) {
        error = file.error();
        return nullptr;
    }
    std::vector<float> mono;
    file.readAllMono(mono, kMaxEffectFrames);
    if (mono.empty()) {
        error = "the file holds no sound";
        return nullptr;
    }
    // Declared before the lock on purpose. On an early return the lock is released first, and only
    // then does the clip's destructor call forget(), which takes the same mutex.
    std::unique_ptr<AudioClip> clip(new AudioClip(this, AudioClip::Kind::Effect, path));
    // 22050 samples at 44100 Hz give 500 ms. The ULL factor makes the product 64-bit wherever
    // size_t is narrower.
    clip->m_lengthMs = static_cast<unsigned int>(mono.size() * 1000ULL / static_cast<unsigned long long>(file.rate()));

    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a device, or when no buffer can be made, the clip is still returned with its length,
    // but silent: m_buffer stays 0 and play() gives an empty handle.
    if (m_device) {
        std::vector<std::int16_t> pcm(mono.size());
        std::transform(mono.begin(), mono.end(), pcm.begin(), toPcm);
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR) {
            alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                         file.rate());
            if (alGetError() == AL_NO_ERROR) {
                clip->m_buffer = buffer;
            } else {
                alDeleteBuffers(1, &buffer);
                error = "the audio device refused the samples";
                return nullptr;
            }
        }
    }
    m_clips.push_back(clip.get());
    return clip;
}

std::unique_ptr<AudioClip> AudioMixer::openStream(const std::string& path, bool loop, std::string& error)
{
    // Opened only to report a bad file now. play() opens its own reader from the path, so nothing
    // is kept here.
    SoundFile file(path);
    if (!file.isOpen()) {
        error = file.error();
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip(new AudioClip(this, AudioClip::Kind::Stream, path));
    clip->m_loop = loop;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clips.push_back(clip.get());
    return clip;
}

void AudioMixer::forget(AudioClip* clip)
{
    // Voices are released before the buffer is deleted, as it may still be attached to several of
    // them. A clip that never reached m_clips is fine here: the erase removes nothing.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& voice : m_voices)
        if (voice.clip == clip)
            release(voice);
    if (clip->m_buffer && m_device) {
        alDeleteBuffers(1, &clip->m_buffer);
        clip->m_buffer = 0;
    }
    m_clips.erase(std::remove(m_clips.begin(), m_clips.end(), clip), m_clips.end());
}

// Null for an index out of range, a free voice or an old serial. If play() returned serial 5 and
// the voice was released since, its serial is 6 and the old handle finds nothing.
AudioMixer::Voice* AudioMixer::voiceFor(VoiceHandle handle)
{
    if (handle.index < 0 || static_cast<std::size_t>(handle.index) >= m_voices.size())
        return nullptr;
    Voice& voice = m_voices[static_cast<std::size_t>(handle.index)];
    if (voice.serial != handle.serial || !voice.clip)
        return nullptr;
    return &voice;
}

const AudioMixer::Voice* AudioMixer::voiceFor(VoiceHandle handle) const
{
    return const_cast<AudioMixer*>(this)->voiceFor(handle);
}

int AudioMixer::sourceState(const Voice& voice) const
{
    ALint state = AL_INITIAL;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state;
}

// Tells whether a voice can be taken back. A paused or not yet started voice never counts as
// finished, and a stream stopped before its file ended has only run dry: refill() will restart it.
bool AudioMixer::finished(const Voice& voice) const
{
    if (!voice.clip)
        return true;
    if (!voice.started || voice.paused)
        return false;
    if (voice.stream && !voice.streamEnded)
        return false;
    return sourceState(voice) == AL_STOPPED;
}

void AudioMixer::release(Voice& voice)
{
    if (m_device) {
        alSourceStop(voice.source);
        // Detaches the effect's buffer, or empties the stream's queue, which OpenAL allows only on
        // a stopped source. Only then can the stream's buffers be deleted.
        alSourcei(voice.source, AL_BUFFER, 0);
        if (voice.stream) {
            alDeleteBuffers(kStreamBuffers, voice.buffers);
            std::fill(std::begin(voice.buffers), std::end(voice.buffers), 0u);
        }
    }
    voice.stream.reset();
    voice.clip = nullptr;
    voice.started = false;
    voice.paused = false;
    voice.streamEnded = false;
    // From here on, handles given out for the old sound no longer match.
    ++voice.serial;
}

VoiceHandle AudioMixer::play(AudioClip& clip, bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_device || clip.m_mixer != this)
        return {};
    if (clip.m_kind == AudioClip::Kind::Effect && !clip.m_buffer)
        return {};

    // A stream clip plays on one voice at a time: playing it again stops the earlier voice. The
    // file is opened before a voice is chosen, so a failure here never cuts off another sound.
    std::unique_ptr<SoundFile> stream;
    if (clip.m_kind == AudioClip::Kind::Stream) {
        for (Voice& voice : m_voices)
            if (voice.clip == &clip)
                release(voice);
        stream.reset(new SoundFile(clip.m_path));
        if (!stream->isOpen())
            return {};
    }

    Voice* chosen = nullptr;
    // Takes the first free voice, taking back finished ones on the way. Effects that end are not
    // released by themselves; this is where their voices become free.
    for (Voice& voice : m_voices) {
        if (voice.clip && finished(voice))
            release(voice);
        if (!voice.clip) {
            chosen = &voice;
            break;
        }
    }
    // All voices are busy: the effect started longest ago gives way, even a paused one. Streams
    // are never cut, so if they hold all the voices the new sound is not played.
    if (!chosen) {
        for (Voice& voice : m_voices)
            if (!voice.stream && (!chosen || voice.order < chosen->order))
                chosen = &voice;
        if (!chosen)
            return {};
        release(*chosen);
    }

    Voice& voice = *chosen;
    const ALuint source = voice.source;
    // Clears older errors for the check after alGenBuffers. The settings below undo what the
    // voice's last sound left: at the listener's own position, at full gain, until the caller
    // places it.
    alGetError();
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(source, AL_MAX_DISTANCE, FLT_MAX);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);

    voice.clip = &clip;
    voice.order = ++m_playCount;
    voice.paused = paused;
    voice.started = false;
    if (clip.m_kind == AudioClip::Kind::Effect) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(clip.m_buffer));
    } else {
        voice.stream = std::move(stream);
        voice.streamLoop = clip.m_loop;
        voice.streamEnded = false;
        alGenBuffers(kStreamBuffers, voice.buffers);
        // No buffers were made, so the voice is freed by hand. The serial still moves on, as in
        // release().
        if (alGetError() != AL_NO_ERROR) {
            std::fill(std::begin(voice.buffers), std::end(voice.buffers), 0u);
            voice.stream.reset();
            voice.clip = nullptr;
            ++voice.serial;
            return {};
        }
        // Fills the queue before playing. A short file may leave some buffers unqueued; they stay
        // in voice.buffers and are deleted on release.
        for (ALuint buffer : voice.buffers)
            if (fillStreamBuffer(voice, buffer))
                alSourceQueueBuffers(source, 1, &buffer);
    }
    if (!paused) {
        alSourcePlay(source);
        voice.started = true;
    }
    return VoiceHandle{static_cast<int>(&voice - m_voices.data()), voice.serial};
}

// Decodes up to kStreamFrames frames into a buffer that is not queued. False means no sound was
// left and the buffer must not be queued. The last piece of a file returns true with streamEnded
// already set, so the next call returns false.
bool AudioMixer::fillStreamBuffer(Voice& voice, unsigned int buffer)
{
    if (voice.streamEnded || !voice.stream)
        return false;
    SoundFile& file = *voice.stream;
    const int channels = file.channels();
    std::vector<float> block(kStreamFrames * static_cast<std::size_t>(channels));
    std::size_t frames = 0;
    bool rewound = false;
    // A short loop is repeated within one buffer: 1000 frames fill 4096 as four whole passes and
    // 96 frames of a fifth.
    while (frames < kStreamFrames) {
        const std::size_t got =
            file.read(block.data() + frames * static_cast<std::size_t>(channels), kStreamFrames - frames);
        if (got > 0) {
            frames += got;
            rewound = false;
            continue;
        }
        // End of the file: start over when looping, unless the file is empty.
        if (!voice.streamLoop || rewound || !file.rewind()) {
            voice.streamEnded = true;
            break;
        }
        // Reset by the next successful read. A second empty read right after a rewind ends the
        // stream instead of looping forever with the mutex held.
        rewound = true;
    }
    if (frames == 0)
        return false;

    // Mono and stereo play as they are; wider files are mixed down to mono.
    const int outChannels = channels == 2 ? 2 : 1;
    std::vector<std::int16_t> pcm(frames * static_cast<std::size_t>(outChannels));
    for (std::size_t f = 0; f < frames; ++f) {
        if (outChannels == 2 || channels == 1) {
            for (int c = 0; c < outChannels; ++c)
                pcm[f * outChannels + c] = toPcm(block[f * channels + c]);
        } else {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += block[f * channels + c];
            // The average, not the sum, so that six channels at 0.6 give 0.6 rather than a clipped
            // 3.6.
            pcm[f] = toPcm(sum / static_cast<float>(channels));
        }
    }
    alBufferData(buffer, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), file.rate());
    return true;
}

void AudioMixer::refill(Voice& voice)
{
    if (!voice.clip || !voice.stream)
        return;
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    // Only buffers already played can be unqueued and refilled. Once the stream has ended they
    // stay out of the queue, which drains until the source stops.
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        if (fillStreamBuffer(voice, buffer))
            alSourceQueueBuffers(voice.source, 1, &buffer);
    }
    // A stream that ran dry (a long stall) starts again once refilled.
    if (voice.started && !voice.paused && sourceState(voice) == AL_STOPPED) {
        // With nothing queued the source stays stopped, and finished() can then report the voice
        // as free.
        ALint queued = 0;
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0)
            alSourcePlay(voice.source);
    }
}

void AudioMixer::refillAll()
{
    if (!m_device)
        return;
    for (Voice& voice : m_voices)
        refill(voice);
}

void AudioMixer::streamLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        refillAll();
        // The wait gives up the mutex, so other calls get in between passes. Testing m_stopping
        // also catches a stop asked for before the wait began, whose notification would otherwise
        // be missed.
        m_wake.wait_for(lock, kRefillPeriod, [this] { return m_stopping; });
    }
}

void AudioMixer::update()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refillAll();
}

void AudioMixer::setPosition(VoiceHandle handle, AudioVector position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* voice = voiceFor(handle);
    // Streams are not placed in space, so their handles are ignored here and in the two setters
    // below.
    if (!voice || voice->stream || !finite(position))
        return;
    ALfloat p[3];
    toAl(position, p);
    alSourcefv(voice->source, AL_POSITION, p);
}

void AudioMixer::setHeadRelative(VoiceHandle handle, bool relative)
{
    // A new voice is head-relative: its position is an offset from the listener until this is
    // called with false.
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* voice = voiceFor(handle);
    if (!voice || voice->stream)
        return;
    alSourcei(voice->source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
}

void AudioMixer::setDistances(VoiceHandle handle, float nearDistance, float farDistance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* voice = voiceFor(handle);
    if (!voice || voice->stream || !std::isfinite(nearDistance) || !std::isfinite(farDistance))
        return;
    // With near 10 and far 50, a sound at 30 plays at half gain. Far is pushed past near, so 5 and
    // 3 become 5 and 5.001; equal distances would leave the linear fall-off no range.
    nearDistance = std::max(0.0f, nearDistance);
    farDistance = std::max(farDistance, nearDistance + 0.001f);
    alSourcef(voice->source, AL_REFERENCE_DISTANCE, nearDistance);
    alSourcef(voice->source, AL_MAX_DISTANCE, farDistance);
}

void AudioMixer::setPaused(VoiceHandle handle, bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Voice* voice = voiceFor(handle);
    if (!voice)
        return;
    if (paused) {
        // Only a playing source is paused in OpenAL, but the flag is set in any case. It keeps
        // refill() from restarting the stream and play() from taking the voice as finished.
        if (!voice->paused && sourceState(*voice) == AL_PLAYING)
            alSourcePause(voice->source);
        voice->paused = true;
        return;
    }
    if (!voice->paused)
        return;
    voice->paused = false;
    const int state = sourceState(*voice);
    // Starts a voice created paused, or resumes a paused one. An effect that had already ended
    // before the pause is not played again.
    if (!voice->started || state == AL_PAUSED) {
        alSourcePlay(voice->source);
        voice->started = true;
    }
}

void AudioMixer::stop(VoiceHandle handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Voice* voice = voiceFor(handle))
        release(*voice);
}

bool AudioMixer::isPlaying(VoiceHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Voice* voice = voiceFor(handle);
    return voice && !voice->paused && sourceState(*voice) == AL_PLAYING;
}

bool AudioMixer::isPaused(VoiceHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Voice* voice = voiceFor(handle);
    return voice && voice->paused;
}

void AudioMixer::setListener(AudioVector position, AudioVector forward, AudioVector up)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One bad component drops the whole call, so the listener never mixes old and new values.
    if (!finite(position) || !finite(forward) || !finite(up))
        return;
    m_listener = position;
    // A listener needs a facing: keep the default one when none is given.
    m_forward = nearlyZero(forward) ? AudioVector{0.0f, 0.0f, 1.0f} : forward;
    m_up = nearlyZero(up) ? AudioVector{0.0f, 1.0f, 0.0f} : up;
    applyListener();
}

void AudioMixer::applyListener()
{
    if (!m_device)
        return;
    ALfloat position[3];
    toAl(m_listener, position);
    // OpenAL takes forward and up as one array of six floats, forward first.
    ALfloat orientation[6];
    toAl(m_forward, orientation);
    toAl(m_up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioMixer::setMasterVolume(float volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!std::isfinite(volume))
        return;
    // Kept even without a device; open() applies it. 1.5 becomes 1, and NaN was turned away above.
    m_volume = std::max(0.0f, std::min(1.0f, volume));
    if (m_device)
        alListenerf(AL_GAIN, m_volume);
}

float AudioMixer::masterVolume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}
