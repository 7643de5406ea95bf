#pragma once
// A component that holds one picture (the menu pictures of settings pages). Setting the picture
// copies it.
#include <QImage>
#include <QObject>

class TVokPictureContainer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage Picture READ Picture WRITE SetPicture)

public:
    explicit TVokPictureContainer(QObject *parent = nullptr) : QObject(parent) {}

    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture) { m_picture = picture.copy(); }

private:
    QImage m_picture;
};
