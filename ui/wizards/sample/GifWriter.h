#pragma once
// Writes pictures of one or more frames as a looping GIF89a file, so that the
// build can draw the wizards' animated sample pictures (Qt reads GIF but does
// not write it). Every frame has the first frame's size and shares one colour
// table: the frames' own colours when they have at most 256, else the colours
// rounded onto a 6 x 6 x 6 cube.
#include <QByteArray>
#include <QImage>

#include <vector>

namespace wizardsample {

// delayCs: the time each frame stays, in hundredths of a second. Empty when
// there is no frame.
QByteArray EncodeGif(const std::vector<QImage>& frames, int delayCs);

} // namespace wizardsample
