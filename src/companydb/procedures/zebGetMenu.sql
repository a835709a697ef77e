-- @option A
-- Menu groups of a module, in their order.
SELECT IdMenu, Nombre
FROM Menus
WHERE IdModulo = @IdModulo AND EsGrupo = 1
ORDER BY Orden, IdTabla;

-- @option B
-- Options of a group that the user holds the right to. The group FV is the
-- user's favourites: their rows carry the favourite's own key, negated, so
-- that it can never be taken for an option's key (zebSetMenu B removes by it).
SELECT IdTabla, IdMenu, Nombre
FROM (
    SELECT m.IdTabla AS IdTabla, m.IdMenu AS IdMenu, m.Nombre AS Nombre, m.Orden AS k1, m.IdTabla AS k2
    FROM Menus m
    WHERE @IdPadre IS NOT 'FV'
      AND m.IdModulo = @IdModulo AND m.IdPadre = @IdPadre AND m.EsGrupo = 0
      AND EXISTS (SELECT 1 FROM Usuarios u JOIN Permisos p ON p.IdUsuario = u.IdUsuario
                  WHERE u.IdUsuario = @IdUsuario AND u.Activo = 1 AND p.IdMenu = m.IdMenu)
    UNION ALL
    SELECT -f.IdFavorito, m.IdMenu, m.Nombre, f.IdFavorito, 0
    FROM MenuFavoritos f
    JOIN Menus m ON m.IdTabla = f.IdTabla
    WHERE @IdPadre = 'FV'
      AND f.IdUsuario = @IdUsuario AND m.IdModulo = @IdModulo AND m.EsGrupo = 0
      AND EXISTS (SELECT 1 FROM Usuarios u JOIN Permisos p ON p.IdUsuario = u.IdUsuario
                  WHERE u.IdUsuario = @IdUsuario AND u.Activo = 1 AND p.IdMenu = m.IdMenu)
)
ORDER BY k1, k2;

-- @option C
-- Options whose name or code holds the text, blind to case and accents. The
-- text is a plain value (instr, not LIKE): quotes and % match themselves.
-- No user is sent, so rights are asked later, when an option is chosen.
SELECT m.IdTabla, m.IdMenu, m.Nombre
FROM Menus m
LEFT JOIN Menus g ON g.IdModulo = m.IdModulo AND g.EsGrupo = 1 AND g.IdMenu = m.IdPadre
WHERE m.IdModulo = @IdModulo AND m.EsGrupo = 0
  AND (instr(kelo_fold(m.Nombre), kelo_fold(trim(@Consulta))) > 0
       OR instr(kelo_fold(m.IdMenu), kelo_fold(trim(@Consulta))) > 0)
ORDER BY g.Orden, m.Orden, m.IdTabla;
