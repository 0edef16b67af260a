// The picture and text statics of the family.
//   CBitmapPicture shows one bitmap over the whole control (given as an image or a bitmap
//   resource id), never erases its background, and reloads its resource when the system colours
//   change.
//   CTransparentText draws its text with a transparent background, so that the parent's
//   background picture shows through.
//   CPictureEx shows an image file or resource; an image with more than one frame (a GIF) is
//   animated.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <memory>

#include "platform/ui/std_controls.h"

class CBitmapPicture : public plat::CStatic {
public:
    bool SetBitmap(int resourceId);
    void SetBitmap(const QImage& image);
    const QImage& GetBitmap() const { return m_image; }
    void OnEraseBkgnd(QPainter&) override {}

protected:
    void OnPaint(QPainter& painter) override;
    void OnSysColorChange() override;

private:
    QImage m_image;
    int m_resourceId = 0;
};

class CTransparentText : public plat::CStatic {
public:
    void OnEraseBkgnd(QPainter&) override {}

protected:
    void OnPaint(QPainter& painter) override;
};

class CPictureEx : public plat::CStatic {
public:
    CPictureEx();
    ~CPictureEx() override;

    bool Load(const QString& path);
    // A picture of the program's resources: a GIF when `gif`, else a PNG.
    bool LoadResource(bool gif, int resourceId);
    bool LoadData(const QByteArray& data);
    // Starts the animation of a multi-frame image (a single frame is just shown).
    bool Draw();
    void Stop();
    void UnLoad();
    bool IsAnimating() const;
    int FrameCount() const;
    QImage CurrentFrame() const;

protected:
    void OnPaint(QPainter& painter) override;
    void OnDestroy() override;

private:
    bool TakeMovie(std::unique_ptr<QMovie> movie);
    std::unique_ptr<QByteArray> m_data;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QMovie> m_movie;
};
