// The audio layer's part of the start-up wiring: a data resource stops the
// streams reading its bytes before they go (stopAudioStreamsReading), and
// unregistering the audio resource type shuts sound down
// (AudioManager::shutdown). Both do nothing while there is no streamer or
// manager. The shell's start-up wiring calls it after the data layer's; tests
// of the audio layer call the same function. Main thread.
#pragma once

void wireAudio();
