-- @option A
-- Adds an option to the user's favourites; adding it twice keeps one.
INSERT OR IGNORE INTO MenuFavoritos (IdUsuario, IdTabla)
SELECT u.IdUsuario, m.IdTabla
FROM Usuarios u, Menus m
WHERE u.IdUsuario = @IdUsuario AND m.IdTabla = @IdTabla AND m.EsGrupo = 0;
SELECT CASE WHEN EXISTS (SELECT 1 FROM MenuFavoritos
                         WHERE IdUsuario = @IdUsuario AND IdTabla = @IdTabla)
            THEN '' ELSE 'LA OPCION NO EXISTE' END AS Error;

-- @option B
-- Removes a favourite. The call carries no user, only the key of a row of the
-- favourites list (zebGetMenu B, group FV), which is the favourite's own key
-- negated: exactly that user's row goes. An option's key (positive, from any
-- other list) names no favourite and removes nothing, so no other user's
-- favourites are ever touched.
DELETE FROM MenuFavoritos WHERE IdFavorito = -@IdTabla AND @IdTabla < 0;
SELECT '' AS Error;
