/*
 * Runs the small clock process on an X screen and feeds it. start checks the platform, the X
 * connection, the helper's path and the server's pixel format before launching it. setWindow and
 * setLook say where and how to draw, and readRequests answers the helper's need lines. Each
 * requested minute is rendered as one strip of per-second pictures, uploaded to a server pixmap
 * and announced with a plan line. Any process error or exit triggers stop once, and nothing is
 * sent after that.
 */
#include "controls/ClockProgramLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Our pictures are 32 bits a pixel in the processor's byte order; a server that stores pixels
// another way would need a conversion, and there the panel draws through Qt instead.
bool takesOurPixels(const xcb_setup_t *setup)
{
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian)
        return false;
    bool depth24 = false;
    // A depth-24 format must store 32 bits a pixel so that the image's rows go up unchanged.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == 24)
            depth24 = it.data->bits_per_pixel == 32;
    }
    return depth24;
}

// The window's visual must be plain 8-bit red, green and blue, as Format_RGB32 holds them.
bool plainTrueColor(const xcb_setup_t *setup, xcb_visualid_t visual)
{
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (auto type = xcb_depth_visuals_iterator(depth.data); type.rem;
                 xcb_visualtype_next(&type)) {
                // The first visual with this ID decides; an ID found on no screen yields false.
                if (type.data->visual_id != visual)
                    continue;
                return type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       type.data->red_mask == 0xff0000 && type.data->green_mask == 0xff00 &&
                       type.data->blue_mask == 0xff;
            }
        }
    }
    return false;
}

// Beside the program in the build folder; in the program's library folder once installed.
QString clockProgram()
{
    const QString folder = QCoreApplication::applicationDirPath();
    // The first executable candidate wins; when neither is executable the result is empty and
    // start refuses to run.
    for (const QString &candidate :
         {folder + QStringLiteral("/quillmere-clock"),
          folder + QStringLiteral("/" QUILLMERE_CLOCK_PROGRAM_FROM_BIN)}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

qint64 currentMinute()
{
    // Whole minutes since the epoch, the same numbering the helper gets by dividing milliseconds
    // by 60000.
    return QDateTime::currentSecsSinceEpoch() / 60;
}

} // namespace

std::unique_ptr<ClockProgramLink> ClockProgramLink::start()
{
    // Only the xcb platform has an X connection to put pixmaps on; elsewhere the null result
    // leaves the panel to be ticked by its owner.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const QString program = clockProgram();
    if (!connection || program.isEmpty() || !takesOurPixels(xcb_get_setup(connection)))
        return nullptr;
    // The process is created without a parent and handed to the link, whose constructor adopts it,
    // so it is deleted with the link.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    std::unique_ptr<ClockProgramLink> link(new ClockProgramLink(connection, process));
    // Started only after the link's connections exist, so even an immediate failure reaches stop.
    process->start(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return link;
}

ClockProgramLink::ClockProgramLink(xcb_connection_t *connection, QProcess *process)
    : connection_(connection), process_(process)
{
    process_->setParent(this);
    connect(process_, &QProcess::readyReadStandardOutput, this, &ClockProgramLink::readRequests);
    connect(process_, &QProcess::errorOccurred, this, &ClockProgramLink::stop);
    connect(process_, &QProcess::finished, this, &ClockProgramLink::stop);
}

// The clock's program ends when its input closes; the pictures go with this end of it.
ClockProgramLink::~ClockProgramLink()
{
    // Disconnecting first keeps finished or errorOccurred from calling stop, and so emitting
    // stopped, on a link being destroyed.
    process_->disconnect(this);
    // Closing the helper's input is what ends it; kill is only the fallback after a second.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(1000))
        process_->kill();
    // The pixmaps belong to the program's own X connection, so they are freed here and not by the
    // helper.
    forgetMinutes();
}

void ClockProgramLink::stop()
{
    // std::exchange lets stop act once, though errorOccurred and finished can both fire for one
    // failure.
    if (std::exchange(stopped_, true))
        return;
    emit stopped();
}

void ClockProgramLink::send(const QByteArray &line)
{
    // After stop, lines are dropped instead of written to a process that is gone.
    if (!stopped_)
        process_->write(line + '\n');
}

void ClockProgramLink::setLook(const ClockStrip::Look &look)
{
    look_ = look;
    face_.forget();
    // With no window or no size yet, only the look is stored; a later setWindow draws with it.
    if (!window_ || pixels_.isEmpty())
        return;
    // Pictures in the old look are dropped and the helper forgets its plans before the current
    // minute is drawn again.
    forgetMinutes();
    send("reset");
    sendMinute(currentMinute());
    send("draw");
}

void ClockProgramLink::setWindow(quint32 window, QSize pixels, qreal ratio)
{
    // A repeated placement with nothing changed sends nothing.
    if (window == window_ && pixels == pixels_ && ratio == ratio_)
        return;
    if (window != window_) {
        // A new window whose depth or visual does not fit stops the link instead of receiving
        // pictures in the wrong format.
        if (window && !windowTakesOurPictures(window)) {
            stop();
            return;
        }
        window_ = window;
        send("window " + QByteArray::number(window));
    }
    pixels_ = pixels;
    ratio_ = ratio;
    // Any change of window, size or scale makes every drawn minute unusable, so all are dropped;
    // with window 0 or an empty size the helper is left with no plan.
    forgetMinutes();
    send("reset");
    if (window_ && !pixels_.isEmpty()) {
        sendMinute(currentMinute());
        send("draw");
    }
}

void ClockProgramLink::drawNow()
{
    send("draw");
}

void ClockProgramLink::readRequests()
{
    requests_ += process_->readAllStandardOutput();
    qsizetype end;
    while ((end = requests_.indexOf('\n')) >= 0) {
        const QByteArray line = requests_.left(end).trimmed();
        requests_.remove(0, end + 1);
        bool ok = false;
        // A line that is not need followed by a number leaves ok false and is ignored.
        const qint64 minute = line.startsWith("need ") ? line.mid(5).toLongLong(&ok) : 0;
        // A minute far from now is a clock put right since the request: the next one asks
        // again.
        if (ok && qAbs(minute - currentMinute()) <= 1 && window_ && !pixels_.isEmpty())
            sendMinute(minute);
    }
    // A partial line that never ends is not kept growing past 4096 bytes.
    if (requests_.size() > 4096)
        requests_.clear();
}

// The pictures go up in bands that each fit one request.
void ClockProgramLink::sendMinute(qint64 minute)
{
    QStringList shapes;
    const QImage strip = ClockStrip::render(minute, pixels_, ratio_, look_, face_,
                                            [&shapes](const QString &text) { shapes << text; });
    if (strip.isNull())
        return;
    // A minute drawn before reuses its pixmap, so a repeated request overwrites it in place.
    quint32 pixmap = pixmaps_.value(minute);
    if (!pixmap) {
        pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, depth_, pixmap, window_, quint16(strip.width()),
                          quint16(strip.height()));
        pixmaps_.insert(minute, pixmap);
    }
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    // The maximum request length is in 4-byte units, and 64 bytes are kept back for the request
    // itself, with at least one row per band. A limit of 262140 units gives 1048560 bytes, so a
    // 400-byte stride yields 2621 rows a band.
    const std::size_t maxBytes = std::size_t(xcb_get_maximum_request_length(connection_)) * 4;
    const int stride = int(strip.bytesPerLine());
    const int rowsPerBand = qMax(1, int((maxBytes - 64) / std::size_t(stride)));
    for (int top = 0; top < strip.height(); top += rowsPerBand) {
        const int rows = qMin(rowsPerBand, strip.height() - top);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                      quint16(strip.width()), quint16(rows), 0, qint16(top), 0, depth_,
                      quint32(stride * rows), strip.constScanLine(top));
    }
    xcb_free_gc(connection_, gc);
    xcb_flush(connection_);
    // The helper copies band second times HEIGHT, so HEIGHT is one second's rows, the panel's
    // pixel height, not the strip's.
    send(QByteArrayLiteral("plan ") + QByteArray::number(minute) + ' ' +
         QByteArray::number(pixmap) + ' ' + QByteArray::number(pixels_.width()) + ' ' +
         QByteArray::number(pixels_.height()));
    // Minutes gone by are not shown again.
    for (auto it = pixmaps_.begin(); it != pixmaps_.end();) {
        // Only the minute before the one just sent and later ones are kept.
        if (it.key() < minute - 1) {
            xcb_free_pixmap(connection_, it.value());
            it = pixmaps_.erase(it);
        } else {
            ++it;
        }
    }
    // The texts the strip was drawn from are passed on after the upload, so the panel can widen
    // itself for one that outgrows it.
    for (const QString &text : std::as_const(shapes))
        emit drawnText(text);
}

void ClockProgramLink::forgetMinutes()
{
    for (const quint32 pixmap : std::as_const(pixmaps_))
        xcb_free_pixmap(connection_, pixmap);
    // Flushed so that the server frees them now rather than with some later request.
    if (!pixmaps_.isEmpty())
        xcb_flush(connection_);
    pixmaps_.clear();
}

// A window met for the first time is asked for its depth and visual once.
bool ClockProgramLink::windowTakesOurPictures(quint32 window)
{
    // Both requests go out before either reply is awaited, so the server is waited on once.
    const auto geometryCookie = xcb_get_geometry(connection_, window);
    const auto attributesCookie = xcb_get_window_attributes(connection_, window);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection_, geometryCookie, nullptr);
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr);
    // A null reply, as for a window already gone, counts as unusable.
    const bool usable = geometry && attributes &&
                        (geometry->depth == 24 || geometry->depth == 32) &&
                        plainTrueColor(xcb_get_setup(connection_), attributes->visual);
    // The window's depth becomes the depth of every pixmap and image made from here on.
    if (usable)
        depth_ = geometry->depth;
    std::free(geometry);
    std::free(attributes);
    return usable;
}
