{ Booleans: operators, comparisons, short-circuit evaluation, Ord of truth values. }
program lang_booleans;
var
  calls: Integer;
  t, f: Boolean;

function Noisy(value: Boolean; const name: string): Boolean;
begin
  Inc(calls);
  Write(name, ' ');
  Result := value;
end;

begin
  t := True; f := False;
  WriteLn(t and f, ' ', t or f, ' ', t xor f, ' ', not t, ' ', t = f, ' ', t <> f);
  WriteLn(f < t, ' ', t > f, ' ', t >= t, ' ', Ord(t), ' ', Ord(f), ' ', Succ(f), ' ', Pred(t));
  calls := 0;
  if Noisy(False, 'a') and Noisy(True, 'b') then WriteLn('yes') else WriteLn('no');
  if Noisy(True, 'c') or Noisy(True, 'd') then WriteLn('yes') else WriteLn('no');
  if Noisy(True, 'e') and Noisy(False, 'f') then WriteLn('yes') else WriteLn('no');
  WriteLn(calls);
  WriteLn(True:6, '|', False:7, '|', (3 > 2) and (2 > 1));
  t := (1 = 1) <> (2 = 3);
  WriteLn(t, ' ', High(Boolean), ' ', Low(Boolean));
end.
