/*
 * Hands a dying clip back to its mixer, if one remains.
 */
#include "platform/AudioClip.h"

#include "platform/AudioMixer.h"

AudioClip::~AudioClip()
{
    if (m_mixer)
        m_mixer->forget(this);
}
