{ with statements over objects and records, names inside resolving to the innermost with first. }
program lang_with_objects;
type
  TInner = record
    Value: Integer;
    Name: string;
  end;
  TBox = class
    Value: Integer;
    Inner: TInner;
    procedure Bump;
  end;

procedure TBox.Bump;
begin
  Inc(Value);
end;

var
  box: TBox;
  Value: Integer;
  r: TInner;
begin
  Value := 100;
  box := TBox.Create;
  with box do begin
    Value := 5;
    Bump;
    Inner.Value := Value * 2;
    Inner.Name := 'inner';
    with Inner do begin
      Value := Value + 1;
      Name := Name + '!';
    end;
  end;
  WriteLn(Value, ' ', box.Value, ' ', box.Inner.Value, ' ', box.Inner.Name);
  r.Value := 1;
  r.Name := 'r';
  with r do
    WriteLn(Value, Name);
  with box, Inner do
    WriteLn(Value, ' ', Name);
  box.Free;
end.
