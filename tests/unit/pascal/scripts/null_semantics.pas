// Null in arithmetic and concatenation gives Null; Null equals only Null and sorts first;
// converting Null to a number, text or Boolean is an EVariantTypeCastError.
program null_semantics;
var
  v, w: Variant;
  i: Integer;
  s: string;
begin
  v := Null;
  w := v + 1;
  WriteLn(VarIsNull(w), ' ', VarIsNull(v * 2), ' ', VarIsNull(v + 'x'), ' ', VarIsNull(-v)); // expect: TRUE TRUE TRUE TRUE
  WriteLn(v = Null, ' ', v = 0, ' ', v <> 5, ' ', v < 0, ' ', 0 > v); // expect: TRUE FALSE TRUE TRUE TRUE
  WriteLn('[', VarToStr(v), '] [', VarToStrDef(v, 'none'), ']'); // expect: [] [none]
  try
    i := v;
  except
    on E: EVariantTypeCastError do WriteLn(E.Message); // expect: Could not convert variant of type (Null) into type (Integer)
  end;
  try
    s := v;
  except
    on E: EVariantError do WriteLn(E.ClassName); // expect: EVariantTypeCastError
  end;
  try
    if v then WriteLn('never');
  except
    on E: Exception do WriteLn(E.Message); // expect: Could not convert variant of type (Null) into type (Boolean)
  end;
  v := Unassigned;
  i := v + 5;
  s := v;
  WriteLn(i, ' [', s, '] ', VarIsEmpty(v)); // expect: 5 [] TRUE
  v := 'ab';
  w := 3;
  WriteLn(VarType(v) = varUString, ' ', VarType(w) = varInteger, ' ', VarType(Null)); // expect: TRUE TRUE 1
end.
