#include "ui/kit/ToolbarButton.h"

#include <QImage>
#include <QPixmap>

#include "ui/kit/PictureResources.h"

QIcon ToolbarButtonIcon(const ToolbarButton& button)
{
    QImage image = GetPictureResources().Load(button.iconResourceId, "PNG");
    if (image.isNull())
        image = GetPictureResources().Load(button.iconResourceId, "BITMAP");
    if (image.isNull())
        return {};
    if (button.iconSize > 0 && image.size() != QSize(button.iconSize, button.iconSize))
        image = image.scaled(button.iconSize, button.iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}
