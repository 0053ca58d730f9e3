/*
 * Plays short sounds through OpenAL from two pools: buffers, addressed by the caller's sound id,
 * and sources, handed out by source group. A file is decoded to PCM and copied into the buffer of
 * its id, either on the calling thread or on one loader thread, and playSound then attaches that
 * buffer to a source of the requested group. Buffer loading and unloading run under a recursive
 * mutex, and the last error text has a mutex of its own. init must run first: it opens the device,
 * creates both pools and puts the sources into a single group. If the device cannot be opened, the
 * engine stays non-functioning and turns down loads and plays.
 */
#include "engine/audio/linux/SXSoundEngine.h"

#include "engine/audio/linux/AudioDecoder.h"
#include "engine/audio/linux/AudioDevice.h"
#include "engine/audio/linux/SXSoundSource.h"
#include "engine/files/FileUtils.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gx {

namespace {

float s_mixerOutputRate = 0.0f;
bool s_mixerRateSet = false;

// Result of a decode. The data comes from calloc and belongs to whoever called the decoder, who
// must release it with free() once OpenAL has its copy; it is filled in only when the decoder
// returns true.
struct DecodedSound {
    void* data = nullptr;
    int size = 0;
    ALenum format = 0;
    int frequency = 0;
};

// Whole-file 16-bit decode of any format the decoder reads.
bool decodeExtended(const std::string& path, DecodedSound* out) {
    experimental::AudioDecoder decoder;
    if (!decoder.open(path)) return false;
    if (decoder.getChannelCount() > 2) return false;
    const int64_t frames = decoder.getTotalFrames();
    const size_t bytes = static_cast<size_t>(frames) * decoder.getBytesPerFrame();
    // At least one byte is requested, because calloc may return null for a size of zero and that
    // would look like running out of memory.
    void* data = calloc(bytes > 0 ? bytes : 1, 1);
    if (!data) return false;
    uint32_t got = decoder.readFully(static_cast<int16_t*>(data), static_cast<uint32_t>(frames));
    if (got == 0) {
        free(data);
        return false;
    }
    out->data = data;
    // The size follows the frames really read, not the announced total, so a file that ends early
    // does not play the zeroed rest of the block. With 1000 stereo frames read at 4 bytes each, it
    // is 4000.
    out->size = static_cast<int>(got * decoder.getBytesPerFrame());
    out->format = decoder.getChannelCount() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    out->frequency = decoder.getSampleRate();
    return true;
}

// Plain reader for ".wav": takes the stored bytes as they are, so only
// little-endian 8- or 16-bit linear PCM with one or two channels qualifies.
bool decodePlain(const std::string& path, DecodedSound* out) {
    SF_INFO info{};
    SNDFILE* file = nullptr;
    {
        // The mutex is the one the other decoder exposes for opening files. It is held for sf_open
        // only, so reading the samples does not block another thread that wants to open a file.
        std::lock_guard<std::mutex> lock(experimental::AudioDecoder::openMutex());
        file = sf_open(path.c_str(), SFM_READ, &info);
    }
    if (!file) return false;
    bool ok = false;
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const int endian = info.format & SF_FORMAT_ENDMASK;
    // Zero marks a sample type that cannot be handed over as raw bytes, for example 24-bit or
    // float, and the check below then refuses the file.
    int bits = subtype == SF_FORMAT_PCM_16 ? 16 : (subtype == SF_FORMAT_PCM_U8 ? 8 : 0);
    if (major == SF_FORMAT_WAV && endian != SF_ENDIAN_BIG && bits != 0 && info.channels >= 1 && info.channels <= 2) {
        const sf_count_t bytes = info.frames * info.channels * (bits / 8);
        void* data = calloc(bytes > 0 ? static_cast<size_t>(bytes) : 1, 1);
        if (data) {
            // sf_read_raw does no conversion, which is why the format was checked first. It counts
            // in bytes, so the result is directly the buffer size.
            sf_count_t got = sf_read_raw(file, data, bytes);
            if (got > 0) {
                out->data = data;
                out->size = static_cast<int>(got);
                if (info.channels == 1)
                    out->format = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
                else
                    out->format = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
                out->frequency = info.samplerate;
                ok = true;
            } else {
                free(data);
            }
        }
    }
    sf_close(file);
    return ok;
}

// Chooses the reader by extension alone, ignoring case. A file without an extension is treated
// like ".wav", and a file the plain reader refuses is not tried again with the other decoder.
bool loadSoundFile(const std::string& path, DecodedSound* out) {
    std::string extension;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts only after the last slash, so "/a.b/click" has no extension, while
    // "/a.b/click.OGG" gives "OGG", lowered to "ogg" below.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (extension.empty() || extension == "wav") return decodePlain(path, out);
    return decodeExtended(path, out);
}

} // namespace

// Absolute paths pass through unchanged. A name the file lookup cannot resolve comes back as
// given, so the failure shows up later, when the file is opened, and the result is empty only for
// empty input.
std::string SXUtilities::fullPathFromRelativePath(const std::string& relativePath) {
    if (!relativePath.empty() && relativePath[0] == '/') return relativePath;
    std::string full = FileUtils::getInstance()->fullPathForFilename(relativePath);
    return full.empty() ? relativePath : full;
}

void SXSoundEngine::setMixerSampleRate(float sampleRate) {
    s_mixerOutputRate = sampleRate;
    s_mixerRateSet = true;
}

SXSoundEngine::SXSoundEngine() = default;

// Returns true even when OpenAL could not be opened; _functioning carries the real outcome, and
// the loading and playing methods test it.
bool SXSoundEngine::init() {
    _bufferTotal = 64;
    _buffers.assign(_bufferTotal, BufferInfo());
    if (_initOpenAL()) {
        // The braces make a vector with one element, the number of sources, so group 0 owns them
        // all until defineSourceGroups splits them. This has to follow _initOpenAL, which finds
        // that number.
        _setUpSourceGroups(std::vector<int>{_sourceTotal});
        _functioning = true;
        ALfloat gain = 1.0f;
        alGetListenerf(AL_GAIN, &gain);
        _preMuteGain = gain;
        _mute = false;
        _enabled = true;
        _testGetGain();
    } else {
        _functioning = false;
    }
    return true;
}

bool SXSoundEngine::_initOpenAL() {
    _context = nullptr;
    if (!s_mixerRateSet) {
        s_mixerOutputRate = 44100.0f;
        s_mixerRateSet = true;
    }
    // The mixer rate has no setting of its own on this platform: the device
    // decides it when it opens.
    if (!experimental::AudioDevice::open(&_device, &_context, &_outputOwned)) return false;
    if (_context) {
        alcMakeContextCurrent(_context);
        _generateBuffers(0, _bufferTotal - 1);
        _generateSources();
    }
    // Drops an error left over from creating the pools, so that a later check does not blame its
    // own operation for it.
    alGetError();
    return true;
}

// Both ends are included. Each slot gets its own error check, so one failed buffer is marked
// without giving up the others.
void SXSoundEngine::_generateBuffers(int startIndex, int endIndex) {
    for (int index = startIndex; index <= endIndex; ++index) {
        alGetError();
        alGenBuffers(1, &_buffers[index].bufferId);
        _buffers[index].bufferState = alGetError() == AL_NO_ERROR ? BUFFER_EMPTY : BUFFER_FAILED;
    }
}

// Asks for sources one at a time until the limit is reached or OpenAL refuses. A refusal is the
// normal way to learn how many the device offers: the loop keeps what it has, and _sourceTotal and
// _sources shrink to that count.
void SXSoundEngine::_generateSources() {
    _sources.assign(SX_SOURCE_LIMIT, SourceInfo());
    _sourceTotal = 0;
    for (int index = 0; index < SX_SOURCE_LIMIT; ++index) {
        alGetError();
        alGenSources(1, &_sources[index].sourceId);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(_sources[index].sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &_sources[index].sourceId);
            break;
        }
        ++_sourceTotal;
    }
    _sources.resize(_sourceTotal);
}

void SXSoundEngine::_testGetGain() {
    if (_sourceTotal == 0) return;
    ALuint source = _sources[0].sourceId;
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat value = 0.0f;
    alGetSourcef(source, AL_GAIN, &value);
    // The comparison is exact on purpose: both sides are the same float constant if the
    // implementation really stores and returns the gain. The test leaves 0.7 on the first source,
    // which does no harm because playSound and soundSourceForSound set the gain anew.
    _getGainWorks = value == 0.7f;
}

bool SXSoundEngine::_setUpSourceGroups(const std::vector<int>& sizes) {
    _sourceGroups.assign(sizes.size(), SourceGroup());
    int next = 0;
    for (size_t group = 0; group < sizes.size(); ++group) {
        SourceGroup& g = _sourceGroups[group];
        g.totalSources = sizes[group];
        // An entry holds the source index shifted left by one, with the lowest bit as the lock.
        // Indices run on from group to group: sizes {2, 3} give the entries 0, 2 for the first
        // group and 4, 6, 8 for the second. Source 3 is stored as 6 when free and 7 when locked.
        for (int i = 0; i < sizes[group]; ++i) g.sourceStatuses.push_back((next++) << 1);
    }
    return true;
}

bool SXSoundEngine::_redefineSourceGroups(const std::vector<int>& sizes) {
    if (!_sourceGroups.empty()) {
        // Sounds are stopped while the old groups still exist; afterwards a playing source might
        // belong to no group, and stopSourceGroup could not reach it.
        stopAllSounds();
        _sourceGroups.clear();
    }
    return _setUpSourceGroups(sizes);
}

// The sizes may add up to less than the number of sources; the ones left over are in no group and
// are not handed out. When it returns false, the present groups stay as they were.
bool SXSoundEngine::defineSourceGroups(const std::vector<int>& sizes) {
    int total = 0;
    for (int size : sizes) {
        // Sizes beyond the generated sources would address sources that do not exist.
        if (size < 0) return false;
        total += size;
    }
    if (total > _sourceTotal) return false;
    return _redefineSourceGroups(sizes);
}

bool SXSoundEngine::validSourceGroup(int sourceGroupId) const {
    return sourceGroupId >= 0 && sourceGroupId < static_cast<int>(_sourceGroups.size());
}

void SXSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible) {
    if (validSourceGroup(sourceGroupId)) _sourceGroups[sourceGroupId].nonInterruptible = nonInterruptible;
}

void SXSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (!validSourceGroup(sourceGroupId)) return;
    _sourceGroups[sourceGroupId].silenced = !enabled;
    if (!enabled) stopSourceGroup(sourceGroupId);
}

bool SXSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    return validSourceGroup(sourceGroupId) && !_sourceGroups[sourceGroupId].silenced;
}

// Searches the group in a ring, beginning after the source handed out last, so that sources are
// used in turn. With 4 sources and startIndex 2 the order is 2, 3, 0, 1; if 2 is locked and 3 is
// taken, the next search starts at 0. Locked sources are skipped. A playing source may be taken,
// and its sound cut off, unless the group is non-interruptible. After one full lap without a find
// the answer is SX_NO_SOURCE.
int SXSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
    if (!validSourceGroup(sourceGroupId)) return SX_NO_SOURCE;
    SourceGroup& group = _sourceGroups[sourceGroupId];
    const int total = static_cast<int>(group.sourceStatuses.size());
    if (total == 0) return SX_NO_SOURCE;
    if (group.startIndex >= total) group.startIndex = 0;
    group.currentIndex = group.startIndex;
    do {
        const int entry = group.sourceStatuses[group.currentIndex];
        const bool locked = (entry & 1) != 0;
        const int sourceIndex = entry >> 1;
        bool take = false;
        if (!locked) {
            if (!group.nonInterruptible) {
                take = true;
            } else {
                ALint state = 0;
                alGetSourcei(_sources[sourceIndex].sourceId, AL_SOURCE_STATE, &state);
                take = state != AL_PLAYING;
            }
        }
        const int here = group.currentIndex;
        // The step comes before the take so that startIndex already points past the chosen source
        // when the method returns.
        group.currentIndex = here + 1 >= total ? 0 : here + 1;
        if (take) {
            group.startIndex = group.currentIndex;
            return sourceIndex;
        }
    } while (group.currentIndex != group.startIndex);
    return SX_NO_SOURCE;
}

bool SXSoundEngine::_resizeBuffers(int increment) {
    const int oldTotal = _bufferTotal;
    _buffers.resize(oldTotal + increment);
    _bufferTotal = oldTotal + increment;
    _generateBuffers(oldTotal, _bufferTotal - 1);
    return true;
}

std::string SXSoundEngine::getLastError() const {
    std::lock_guard<std::mutex> lock(_lastErrorMutex);
    return _lastError;
}

// Always returns false, so that callers can record the reason and leave in a single statement. The
// lock is needed because the loader thread records errors too.
bool SXSoundEngine::fail(const std::string& why) {
    std::lock_guard<std::mutex> lock(_lastErrorMutex);
    _lastError = why;
    return false;
}

// alGetError also clears the error flag, so callers empty it before the operation they want to
// judge; otherwise an older error would be reported under this operation's name.
bool SXSoundEngine::checkAL(const char* operation) {
    _lastErrorCode = alGetError();
    if (_lastErrorCode == AL_NO_ERROR) return true;
    const ALchar* text = alGetString(_lastErrorCode);
    char code[32];
    std::snprintf(code, sizeof code, "OpenAL error 0x%x", static_cast<unsigned>(_lastErrorCode));
    return fail(std::string(operation) + ": " + (text && *text ? text : code));
}

bool SXSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, int size, int freq) {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    if (!_functioning) return fail("the sound engine is not working");
    if (soundId < 0) return fail("sound id " + std::to_string(soundId) + " is out of range");
    if (soundId >= _bufferTotal) {
        const int needed = soundId - _bufferTotal + 1;
        // Grows in steps of 16, rounded up. With 64 buffers, id 70 needs 7 more and gets 16, for a
        // total of 80; id 80 needs 17 more and gets 32, for a total of 96.
        const int increment = ((needed + 15) / 16) * 16;
        if (!_resizeBuffers(increment)) return false;
    }
    if (!soundData) {
        _buffers[soundId].bufferState = BUFFER_FAILED;
        return fail("no sound data for buffer " + std::to_string(soundId));
    }
    // A slot that is loaded or marked failed is first brought back to a fresh, empty buffer.
    // unloadBuffer takes the same mutex again, which works because it is recursive.
    if (_buffers[soundId].bufferState != BUFFER_EMPTY) {
        if (!unloadBuffer(soundId)) return false;
    }
    alGetError();
    alBufferData(_buffers[soundId].bufferId, format, soundData, size, freq);
    if (checkAL("alBufferData")) {
        _buffers[soundId].format = format;
        _buffers[soundId].sizeInBytes = size;
        _buffers[soundId].frequencyInHertz = freq;
        _buffers[soundId].bufferState = BUFFER_LOADED;
        return true;
    }
    _buffers[soundId].bufferState = BUFFER_FAILED;
    return false;
}

// Decoding happens before loadBufferFromData takes the buffer mutex, so a long decode on the
// loader thread does not hold up playSound, which needs that mutex for its validity check.
bool SXSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    if (filePath.empty()) return fail("no sound file named");
    const std::string path = SXUtilities::fullPathFromRelativePath(filePath);
    if (path.empty()) return fail("sound file not found: " + filePath);
    DecodedSound sound;
    if (!loadSoundFile(path, &sound)) {
        // No data: the buffer is marked failed.
        (void)loadBufferFromData(soundId, nullptr, 0, 0, 0);
        // Replaces the more general message that the call above has just recorded with one that
        // names the file.
        return fail("sound file could not be decoded: " + path);
    }
    bool result = loadBufferFromData(soundId, sound.data, sound.format, sound.size, sound.frequency);
    free(sound.data);
    return result;
}

void SXSoundEngine::loadBuffersAsynchronously(const std::vector<SXBufferLoadRequest>& requests) {
    std::lock_guard<std::mutex> lock(_asynchMutex);
    // There is one loader at a time: a second request waits here until the first batch is
    // finished. Joining is also required because assigning to a std::thread that is still joinable
    // ends the program.
    if (_asynchLoader.joinable()) _asynchLoader.join();
    setAsynchLoadProgress(0.0f);
    // The engine waits for its loader when it goes away.
    _asynchLoader = std::thread([this, requests]() {
        setAsynchLoadProgress(0.0f);
        // Each request counts equally, whatever its file size: four requests add 0.25 each. The
        // final 1.0 below removes rounding error and also covers an empty list.
        const float step = requests.empty() ? 0.0f : 1.0f / requests.size();
        for (const auto& request : requests) {
            // A file that fails leaves its buffer marked failed (validateBufferId answers false).
            (void)loadBuffer(request.soundId, request.filePath);
            setAsynchLoadProgress(asynchLoadProgress() + step);
        }
        setAsynchLoadProgress(1.0f);
        // This is posted from the loader thread, after the progress has reached 1.
        SXNotificationCenter::post(kSXAsynchLoadComplete);
    });
}

void SXSoundEngine::waitForAsynchLoad() {
    std::lock_guard<std::mutex> lock(_asynchMutex);
    if (_asynchLoader.joinable()) _asynchLoader.join();
}

// Empties a slot by deleting its OpenAL buffer and generating a new one, so the buffer name behind
// a sound id can change here. Sounds still playing from the buffer are cut off.
bool SXSoundEngine::unloadBuffer(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    if (soundId < 0 || soundId >= _bufferTotal) return false;
    BufferInfo& buffer = _buffers[soundId];
    // OpenAL refuses to delete a buffer that is attached to a source, so each source recorded as
    // using it is stopped and detached first.
    for (auto& source : _sources) {
        if (source.attachedBufferId == buffer.bufferId) {
            alGetError();
            alSourceStop(source.sourceId);
            alSourcei(source.sourceId, AL_BUFFER, 0);
            if (alGetError() == AL_NO_ERROR) source.attachedBufferId = 0;
        }
    }
    alGetError();
    alDeleteBuffers(1, &buffer.bufferId);
    if (!checkAL("alDeleteBuffers")) {
        buffer.bufferState = BUFFER_FAILED;
        return false;
    }
    alGenBuffers(1, &buffer.bufferId);
    if (!checkAL("alGenBuffers")) {
        buffer.bufferState = BUFFER_FAILED;
        return false;
    }
    buffer.bufferState = BUFFER_EMPTY;
    return true;
}

bool SXSoundEngine::validateBufferId(int soundId) const {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return soundId >= 0 && soundId < _bufferTotal && _buffers[soundId].bufferState == BUFFER_LOADED;
}

float SXSoundEngine::bufferDurationInSeconds(int soundId) const {
    if (!validateBufferId(soundId)) return -1.0f;
    const BufferInfo& buffer = _buffers[soundId];
    // The factor is one divided by the bytes per frame. For 176400 bytes of 16-bit stereo at 44100
    // Hz, 176400 / 44100 * 0.25 gives 1 second. An unrecognised format leaves it at 0 and so
    // yields a duration of 0, whereas an id that is not loaded yields -1.
    float factor = 0.0f;
    switch (buffer.format) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return static_cast<float>(buffer.sizeInBytes) / buffer.frequencyInHertz * factor;
}

int SXSoundEngine::bufferSizeInBytes(int soundId) const {
    return validateBufferId(soundId) ? _buffers[soundId].sizeInBytes : -1;
}

int SXSoundEngine::bufferFrequencyInHertz(int soundId) const {
    return validateBufferId(soundId) ? _buffers[soundId].frequencyInHertz : -1;
}

// Returns the OpenAL source name, which stopSound, pauseSound and resumeSound accept. SX_MUTE
// means that playing was not attempted: the engine or group is off, or the sound is not loaded.
// SX_NO_SOURCE means that no source was free or that OpenAL refused to play.
int SXSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop) {
    if (!_enabled || !_functioning || !validateBufferId(soundId)) return SX_MUTE;
    if (validSourceGroup(sourceGroupId) && _sourceGroups[sourceGroupId].silenced) return SX_MUTE;

    const int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == SX_NO_SOURCE) return SX_NO_SOURCE;

    SourceInfo& source = _sources[sourceIndex];
    alGetError();
    ALint state = 0;
    alGetSourcei(source.sourceId, AL_SOURCE_STATE, &state);
    // OpenAL does not accept a new buffer on a source that is playing.
    if (state == AL_PLAYING) alSourceStop(source.sourceId);
    alSourcei(source.sourceId, AL_BUFFER, static_cast<ALint>(_buffers[soundId].bufferId));
    alSourcef(source.sourceId, AL_PITCH, pitch);
    alSourcei(source.sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.sourceId, AL_GAIN, gain);
    // Pan is done by moving the source along the x axis. OpenAL positions mono buffers only, so it
    // has no effect on stereo sounds.
    alSource3f(source.sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    alGetError();
    alSourcePlay(source.sourceId);
    if (checkAL("alSourcePlay")) {
        // Remembered so that unloadBuffer can find the sources it has to detach.
        source.attachedBufferId = _buffers[soundId].bufferId;
        return static_cast<int>(source.sourceId);
    }
    // With no current context the failure is not about this sound, so listeners are told that the
    // context has gone.
    if (alcGetCurrentContext() == nullptr) SXNotificationCenter::post(kSXBadAlContext);
    return SX_NO_SOURCE;
}

// Reserves a source for the returned object, whereas playSound only borrows one. The lock keeps
// the group search from giving the source to another sound until _soundSourcePreRelease clears it.
// The object is autoreleased, so a caller who wants to keep it must retain it.
SXSoundSource* SXSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!_functioning) return nullptr;
    const int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == SX_NO_SOURCE) return nullptr;
    auto* soundSource = new SXSoundSource(_sources[sourceIndex].sourceId, sourceIndex, this);
    _lockSource(sourceIndex, true);
    if (!_soundSourceAttachToBuffer(soundSource, soundId)) {
        soundSource->release();
        return nullptr;
    }
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    soundSource->autorelease();
    return soundSource;
}

// A source belongs to at most one group, so the search ends at the first match. An index that is
// in no group changes nothing.
void SXSoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (auto& group : _sourceGroups) {
        for (auto& entry : group.sourceStatuses) {
            if ((entry >> 1) == sourceIndex) {
                entry = lock ? (entry | 1) : (entry & ~1);
                return;
            }
        }
    }
}

bool SXSoundEngine::_soundSourceAttachToBuffer(SXSoundSource* soundSource, int soundId) {
    if (soundId < 0 || soundId >= _bufferTotal) return false;
    const ALuint sourceId = soundSource->sourceId();
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourceStop(sourceId);
    alGetError();
    alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(_buffers[soundId].bufferId));
    if (!checkAL("attaching a buffer")) return false;
    _sources[soundSource->sourceIndex()].attachedBufferId = _buffers[soundId].bufferId;
    soundSource->_setSoundIdOnly(soundId);
    return true;
}

void SXSoundEngine::_soundSourcePreRelease(SXSoundSource* soundSource) {
    _lockSource(static_cast<int>(soundSource->sourceIndex()), false);
}

ALuint SXSoundEngine::sourceName(int sourceIndex) const {
    return sourceIndex >= 0 && sourceIndex < _sourceTotal ? _sources[sourceIndex].sourceId : 0;
}

void SXSoundEngine::stopSound(ALuint sourceId) {
    if (_functioning) alSourceStop(sourceId);
}

void SXSoundEngine::pauseSound(ALuint sourceId) {
    if (_functioning) alSourcePause(sourceId);
}

void SXSoundEngine::resumeSound(ALuint sourceId) {
    if (!_functioning) return;
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only a paused source is started: alSourcePlay would restart a playing source from the
    // beginning and would also start a stopped one again.
    if (state == AL_PAUSED) alSourcePlay(sourceId);
}

void SXSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!_functioning || !validSourceGroup(sourceGroupId)) return;
    for (int entry : _sourceGroups[sourceGroupId].sourceStatuses) alSourceStop(_sources[entry >> 1].sourceId);
}

void SXSoundEngine::stopAllSounds() {
    for (auto& source : _sources) stopSound(source.sourceId);
}

void SXSoundEngine::pauseAllSounds() {
    for (auto& source : _sources) pauseSound(source.sourceId);
}

void SXSoundEngine::resumeAllSounds() {
    for (auto& source : _sources) resumeSound(source.sourceId);
}

// While muted, the listener's gain is 0, so the remembered value is reported instead.
// setMasterGain likewise changes only that value until the mute ends.
float SXSoundEngine::masterGain() const {
    if (_mute) return _preMuteGain;
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void SXSoundEngine::setMasterGain(float gain) {
    if (_mute)
        _preMuteGain = gain;
    else
        alListenerf(AL_GAIN, gain);
}

void SXSoundEngine::setMute(bool mute) {
    if (mute == _mute) return;
    if (mute) {
        // The gain must be read before it is set to 0 and before _mute changes, since masterGain
        // would otherwise return the old remembered value.
        _preMuteGain = masterGain();
        alListenerf(AL_GAIN, 0.0f);
        _mute = true;
    } else {
        // _mute has to be cleared first; with it still set, setMasterGain would only store the
        // gain and the listener would stay silent.
        _mute = false;
        setMasterGain(_preMuteGain);
    }
}

// Switching off stops what is playing and makes playSound answer SX_MUTE. Switching on again does
// not bring the stopped sounds back.
void SXSoundEngine::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) stopAllSounds();
}

SXSoundEngine::~SXSoundEngine() {
    // The loader thread uses this object and its buffers, so it must have ended before anything is
    // taken down.
    waitForAsynchLoad();
    // Another engine may share the device: give its context back afterwards.
    ALCcontext* previous = alcGetCurrentContext();
    // OpenAL calls act on the current context, so this engine's own context must be current for
    // the deletions below to reach its sources and buffers.
    if (_context) alcMakeContextCurrent(_context);
    stopAllSounds();
    _sourceGroups.clear();
    for (auto& source : _sources) {
        // Sources are detached and deleted before the buffers, because a buffer still attached to
        // a source cannot be deleted.
        alSourcei(source.sourceId, AL_BUFFER, 0);
        alDeleteSources(1, &source.sourceId);
        _lastErrorCode = alGetError();
    }
    for (auto& buffer : _buffers) alDeleteBuffers(1, &buffer.bufferId);
    _buffers.clear();
    // If this engine's own context was current on entry, none is left current, as that context is
    // handed to AudioDevice::close next.
    alcMakeContextCurrent(previous != _context ? previous : nullptr);
    experimental::AudioDevice::close(_device, _context, _outputOwned);
    _sources.clear();
}

} // namespace gx
