/*
 * Paints still pictures, text and animated images on static controls. Setters and loaders keep the
 * new content and call Invalidate; the drawing itself happens later in OnPaint. Animated content
 * goes from Load to LoadData, which keeps the bytes, and on to TakeMovie, which checks the movie
 * and prepares frame 0. Draw then starts the playing, and each frame change invalidates the
 * control so that OnPaint draws the movie's current image.
 */
#include "netui/controls/pictures.h"

#include <QFile>
#include <QPainter>
#include <QWidget>

#include "platform/ui/qt_convert.h"
#include "platform/ui/resources.h"

using namespace plat;

// ---- CBitmapPicture ----

bool CBitmapPicture::SetBitmap(int resourceId) {
    m_resourceId = resourceId;
    m_image = LoadResourceImage(ResourceKind::Bitmap, resourceId);
    Invalidate();
    return !m_image.isNull();
}

void CBitmapPicture::SetBitmap(const QImage& image) {
    // Zero marks an image without a resource, so OnSysColorChange leaves it alone instead of
    // loading over it.
    m_resourceId = 0;
    m_image = image;
    Invalidate();
}

void CBitmapPicture::OnPaint(QPainter& painter) {
    if (m_image.isNull())
        return;
    RECT rc;
    GetClientRect(&rc);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(ToQRect(rc), m_image);
}

void CBitmapPicture::OnSysColorChange() {
    if (m_resourceId)
        SetBitmap(m_resourceId);
}

// ---- CTransparentText ----

void CTransparentText::OnPaint(QPainter& painter) {
    RECT rc;
    GetClientRect(&rc);
    const CtlColor c = QueryCtlColor(CTLCOLOR_STATIC);
    painter.setFont(GetFont());
    painter.setPen(c.text.value_or(GetWidget()->palette().color(QPalette::WindowText)));
    DrawText(painter, m_text, rc, StaticTextFormat(GetStyle()));
}

// ---- CPictureEx ----

CPictureEx::CPictureEx() = default;

CPictureEx::~CPictureEx() {
    UnLoad();
    DestroyWindow();
}

bool CPictureEx::TakeMovie(std::unique_ptr<QMovie> movie) {
    if (!movie->isValid())
        return false;
    m_movie = std::move(movie);
    // Frame 0 is decoded now, so OnPaint has an image even before Draw is called.
    m_movie->jumpToFrame(0);
    QObject::connect(m_movie.get(), &QMovie::frameChanged, m_movie.get(), [this](int) { Invalidate(); });
    Invalidate();
    return true;
}

bool CPictureEx::Load(const QString& path) {
    UnLoad();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return LoadData(f.readAll());
}

bool CPictureEx::LoadResource(bool gif, int resourceId) {
    return Load(ResourcePath(gif ? ResourceKind::Gif : ResourceKind::Png, resourceId));
}

bool CPictureEx::LoadData(const QByteArray& data) {
    UnLoad();
    if (data.isEmpty())
        return false;
    // The movie reads from the buffer and the buffer from m_data through plain pointers, so the
    // bytes must outlive the buffer and the buffer the movie.
    m_data = std::make_unique<QByteArray>(data);
    m_buffer = std::make_unique<QBuffer>(m_data.get());
    m_buffer->open(QIODevice::ReadOnly);
    if (!TakeMovie(std::make_unique<QMovie>(m_buffer.get()))) {
        UnLoad();
        return false;
    }
    return true;
}

bool CPictureEx::Draw() {
    if (!m_movie)
        return false;
    // QMovie reports 0 frames when the format cannot tell the count, so 0 starts the movie too; a
    // count of 1 stays still.
    if (m_movie->frameCount() > 1 || m_movie->frameCount() == 0)
        m_movie->start();  // animated on the GUI thread's timers; nothing else to stop
    Invalidate();
    return true;
}

void CPictureEx::Stop() {
    if (m_movie)
        m_movie->stop();
}

void CPictureEx::UnLoad() {
    // Readers go before what they read: movie, buffer, bytes.
    m_movie.reset();
    m_buffer.reset();
    m_data.reset();
    Invalidate();
}

bool CPictureEx::IsAnimating() const {
    return m_movie && m_movie->state() == QMovie::Running;
}

int CPictureEx::FrameCount() const {
    return m_movie ? m_movie->frameCount() : 0;
}

QImage CPictureEx::CurrentFrame() const {
    return m_movie ? m_movie->currentImage() : QImage();
}

void CPictureEx::OnPaint(QPainter& painter) {
    if (!m_movie)
        return;
    const QImage frame = m_movie->currentImage();
    if (!frame.isNull())
        painter.drawImage(QPoint(0, 0), frame);
}

void CPictureEx::OnDestroy() {
    UnLoad();
}
